' A fit of a group of one series: error 626.
' exit status 1
create u 5
series y = @trend
group g y
g.nnfit
