create vx a 1901 2000
series e1 = sin(1.3*@trend) + 0.5*cos(0.37*@trend^2)
series e2 = cos(0.7*@trend) + 0.5*sin(0.53*@trend^2 + 1)
series e3 = sin(2.1*@trend + 0.4)*cos(0.11*@trend^2)
series x1 = e1
series x3 = e3
smpl 1902 2000
x1 = x1(-1) + e1
x3 = x3(-1) + e3
smpl @all
series y1 = x1
series y2 = 0.5*x1 + e2
series y3 = x3 + 0.3*e1

' A VAR has no relations: MAKECOINT wants a VEC, COINTGRAPH a test first.
var u.ls 1 2 y1 y2 y3
u.makecoint
u.cointgraph

' A rank-2 VEC: two relation series, then two more, then a named group.
var v.ec(c,2) 1 2 y1 y2 y3
v.makecoint
v.makecoint
v.makecoint ce
show ce
' In case C each relation has mean zero over the sample.
scalar m1 = @abs(@mean(cointeq01)) < 1e-12
show m1

' The relation graph of the VEC's two relations.
v.cointgraph

' The summary of the five trend models of a group.
group g y1 y2 y3
g.coint(s, 2)
