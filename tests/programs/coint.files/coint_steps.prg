create ct a 1901 2000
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

' The test of a VAR with an unrestricted constant and lags 1 to 2 of the
' differences: the rank tests, the unrestricted and the normalized
' coefficients; SAVE= names the statistics matrix.
var v.ls 1 2 y1 y2 y3
v.coint(c, 2, save=jstats)
show jstats

' The settings a COINT needs: no trend case is refused; S gives the summary
' of the five trend cases; restrictions need a restriction text.
v.coint(2)
v.coint(s, 2)
v.coint(c, 2, r)

' Restrictions from the VAR's text: in a VAR of two series, the relation
' normalized with Y2 at -2 (one degree of freedom); in the VAR of three,
' two relations that the restrictions identify, with one restriction
' more, tested at rank 2 only; a syntax error in the text.
var v2.ls 1 2 y1 y2
v2.append(coint) B(1,1) = 1, B(1,2) = -2
v2.coint(c, 2, r)
v.append(coint) B(1,1) = 1, B(1,2) = -2, B(1,3) = 0
v.append(coint) B(2,1) = 0, B(2,3) = 1
v.coint(c, 2, r)
v.cleartext(coint)
v.append(coint) B(1,1) = 1 B(1,2) = -2
v.coint(c, 2, r)

' Restrictions on the first relation only, tested at ranks 1 and 2: the
' relation added at rank 2, which no restriction normalizes, starts from
' its eigenvector and keeps its scale, and the rank has the unrestricted
' log likelihood.
v.cleartext(coint)
v.append(coint) B(1,1) = 1, B(1,2) = -2
v.coint(c, 2, r)

' The restriction texts: an unknown text type is refused for both.
v.cleartext(coint)
v.append(other) B(1,1) = 1
v.cleartext(svar2)

' A group's test: no deterministic terms and no lagged differences, then
' a restricted constant with one lag; a group asks for a trend case too.
group g y1 y2
g.coint(a, 0)
g.coint(b, 1)
g.coint(1)

' The EC procedure reads its VEC options: as many relations as series is
' error 92 and leaves the VAR as it was; the VEC keeps the restriction flag
' of the VAR's last test, so its relation is the restricted one.
v2.ec(c, 2) 1 1 y1 y2
v2.ec(e, 1) 1 1 y1 y2
scalar k2 = v2.@ncoef
show k2
