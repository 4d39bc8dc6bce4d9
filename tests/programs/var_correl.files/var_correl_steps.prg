create q 1960q1 2009q4
series w1 = sin(7.13*@trend*@trend + 3.1*@trend)
series w2 = cos(5.71*@trend*@trend + 1.7*@trend)
series a1 = w1 + 0.8*w1(-1) + 0.3*w2(-1)
series a2 = w2 + 0.5*w1(-1) + 0.4*w2(-2)

var v
show v.correl(2, byvar)
v.ls 1 1 a1 a2
show v.correl(3, byvar, save=cc)
show cc
scalar rows = @rows(cc)
scalar cols = @columns(cc)
show rows
show cols
show v.correl(3, byvar, save=cc)
show v.correl(3, byvar, save=1x)
show v.correl(-2, bylag)
show v.correl(0, bylag)
show v.correl(2, graph)
var w.ls 1 1 a1
show w.correl(1, g)
