create va a 1951 2000
series y1 = sin(1.3*@trend) + 0.05*@trend
series y2 = cos(0.7*@trend) + 0.5*sin(0.37*@trend^2)
series y3 = 0.8*sin(0.45*@trend + 1) + 0.3*cos(0.91*@trend^2)
var v.ls 1 2 y1 y2 y3

' Before any structural estimates.
v.svarout
v.impulse(3, t, imp=s)
scalar s0 = v.@svarcvgtype
show s0

' A recursive model: unit lower triangular A, diagonal B.
matrix(3,3) pa
pa.fill(b=r) 1, 0, 0, na, 1, 0, na, na, 1
matrix(3,3) pb
pb.fill(b=r) na, 0, 0, 0, na, 0, 0, 0, na
v.svar(rtype=patsr, aname=pa, bname=pb)
v.impulse(3, t, imp=s)
matrix f = v.@svarrcov
show f
matrix sigma = v.@residcov
show sigma

' Its analytic standard errors: F is the Cholesky factor here, so those of
' the structural impulses and long-run responses are the Cholesky ones.
v.impulse(2, t, imp=s, se=a)
matrix lrs = v.@lrrspse
v.impulse(2, t, se=a)
matrix lrc = v.@lrrspse
!same = @max(@abs(lrs - lrc)) < 1e-6
statusline same long-run standard errors !same

' Over-identified: A(3,2) = 0.
matrix(3,3) pa2
pa2.fill(b=r) 1, 0, 0, na, 1, 0, na, 0, 1
v.svar(rtype=patab, aname=pa2, bname=pb, conv=1e-8)
scalar lr = v.@svaroverid
show lr
matrix a = v.@svaramat
show a
v.impulse(2, t, imp=s, se=a) y1 @ y1 y2 y3

' A long-run pattern: lower triangular accumulated responses.
matrix(3,3) plr
plr.fill(b=r) na, 0, 0, na, na, 0, na, na, na
v.svar(rtype=patlr, lrname=plr)

' Standard errors that cannot be had: long-run restrictions give no
' analytic ones, structural shocks no Monte Carlo ones, decompositions of
' structural shocks none. Each view is made without them and its header
' says why; the graph form is made too. @LRRSPSE is NA.
v.impulse(2, t, imp=s, se=a)
v.impulse(2, t, imp=s, se=mc)
v.decomp(2, t, imp=s, se=mc)
v.decomp(2, t, imp=s, se=a)
freeze(nose) v.impulse(2, m, imp=s, se=a)
show nose
matrix lrn = v.@lrrspse
show lrn

' Refused: no restriction type, a zero criterion, too many parameters, a
' zero starting value for B's diagonal, a missing pattern; the last
' results stay.
var w.ls 1 1 y1 y2 y3
w.svar(maxiter=10)
v.svar(rtype=patsr, aname=pa, bname=pb, conv=0)
matrix(3,3) pfull
pfull.fill(b=r) na, 0, 0, na, na, 0, na, na, na
v.svar(rtype=patsr, aname=pa, bname=pfull)
v.svar(rtype=patsr, aname=pa, bname=pb, f0=0)
v.svar(rtype=patsr, aname=nosuch, bname=pb)
v.svarout
var u
u.svar(rtype=patsr)
