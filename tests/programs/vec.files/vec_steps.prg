create va a 1951 2000
series e1 = sin(1.3*@trend) + 0.5*cos(0.37*@trend^2)
series e2 = cos(0.7*@trend) + 0.5*sin(0.53*@trend^2 + 1)
series y1 = e1
smpl 1952 2000
y1 = y1(-1) + e1
smpl @all
series y2 = 0.5*y1 + e2
var v.ec(c,1) 1 1 y1 y2
show v.results
show v.spec
var w.ec(e,1) 1 1 y1 y2
show w.results
var b.ec(b,1) 0 0 y1 y2
show b.results
b.append(coint) b(1,1)=1
b.ec(b,1,restrict) 0 0 y1 y2
show b.results
b.cleartext(coint)
b.append(coint) b(2,1)=1
' The relation index 2 is beyond two series; a rank of 2 is error 92.
b.ec(b,1,restrict) 0 0 y1 y2
b.ec(b,2) 0 0 y1 y2
show b.results

' The stability check of a VEC: n(p + 1) = 4 roots, one of them the unit
' root that n - r = 1 imposes, and no verdict on stability.
show v.arroots

' "?" asks for the specification sheet, which a program cannot show: error
' 80 for LS and EC alike, and the VEC keeps its specification and results.
v.ls(?) 1 1 y1 y2
v.ec(?) 1 1 y1 y2
show v.spec
scalar kept = v.@ncoef
show kept
