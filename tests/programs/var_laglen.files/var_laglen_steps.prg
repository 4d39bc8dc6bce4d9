create q 1960q1 2009q4
series w1 = sin(7.13*@trend*@trend + 3.1*@trend)
series w2 = cos(5.71*@trend*@trend + 1.7*@trend)
series a1 = w1 + 0.8*w1(-1) + 0.3*w2(-1)
series a2 = w2 + 0.5*w1(-1) + 0.4*w2(-2)

' No estimates yet: 635.
var v
show v.laglen(4)

' With a constant: orders 0 to 4, every criterion picks 3; the vector
' and the matrix are saved.
v.ls 1 2 a1 a2
show v.laglen(4, vname=sel, mname=crit)
show sel
show crit
show v.laglen(4, vname=sel)
show v.laglen(na)
show v.laglen(0)
show v.laglen(100)

' Without exogenous terms: orders 1 to 3.
var vn.ls 1 1 a1 a2 @
show vn.laglen(3)

' Unrelated series: no LR test rejects, so the LR selection is 0; with a
' constant the first row carries NA*, without one no row has the LR star.
var w.ls 1 1 w1 w2
show w.laglen(3, vname=wsel)
show wsel
var wn.ls 1 1 w1 w2 @
show wn.laglen(3)
