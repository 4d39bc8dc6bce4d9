' A restricted VEC whose restrictions fix the scale of one relation only:
' two relations and b(2,1)=1 alone. The relation that no restriction
' normalizes keeps a fixed scale, so the estimates stay finite, the log
' likelihood is the unrestricted one of rank 2, not all vectors are
' identified and the restriction does not bind. Trend cases C and D.
create u 200
rndseed 7
series c2 = nrnd
series c3 = nrnd
smpl 2 200
c2 = c2(-1) + nrnd
c3 = c3(-1) + nrnd
smpl @all
series c1 = 1 + 0.5*c2 - 0.8*c3 + nrnd
for %t c d
  var vu.ec({%t},2) 1 1 c1 c2 c3
  var ve.ec({%t},2) 1 1 c1 c2 c3
  ve.append(coint) b(2,1)=1
  ve.ec({%t},2,restrict) 1 1 c1 c2 c3
  !same = @abs(ve.@logl - vu.@logl) < 1e-9
  statusline case {%t}: same log likelihood !same
  show ve.results
  delete vu ve
next
