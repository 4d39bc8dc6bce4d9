create va a 1951 2000
series y1 = sin(1.3*@trend) + 0.05*@trend
series y2 = cos(0.7*@trend) + 0.5*sin(0.37*@trend^2)
series y3 = cos(0.2*@trend)

' A new VAR has no estimates: view 1 shows the representations, view 2
' is refused with "VAR" and falls back to them; the endogenous
' spreadsheet needs no estimates, but an empty list is error 636.
var v
show v.results
show v.residcov
show v.endog

' Lag texts the procedure refuses: an unpaired number, a pair that runs
' backwards, a pair that starts inside the previous one, a 0 that is not
' the whole text, and no lags at all in a program.
v.ls 1 y1 y2
v.ls 2 1 y1
v.ls 1 2 2 3 y1
v.ls 1 2 0 5 y1
v.ls y1 y2
show v

' A VAR(2) with a constant: the estimates table and the representations.
v.ls 1 2 y1 y2
show v.spec
show v.residcov
show v.resids
freeze(rg) v.resids
show rg
smpl 1951 1954
show v.endog
smpl @all
' ENDOG with an option beginning with G is the endogenous graph: one line
' graph per endogenous series.
show v.endog(g)
freeze(gg) v.endog(g)
show gg
freeze(gg2) v.endog(graph)
show gg2

' Members: equation statistics need a valid equation number, counts take
' none, A and B exist only in error-correction models.
scalar r2 = v.@r2(1)
scalar k = v.@ncoef
scalar c15 = v.c(1,5)
show r2
show k
show c15
scalar bad = v.@r2
scalar bad = v.@neqn(1)
scalar bad = v.a(1,1)
scalar bad = v.c(1,6)
scalar bad = v.@nosuch

' The stability check: all roots inside the unit circle, as a table and
' as the graph of the roots against the circle.
show v.arroots
show v.arroots(g)
freeze(rootgraph) v.arroots(graph, save=rts)
show rootgraph
show rts

' A VAR without lags has one coefficient per equation; its F-statistic is
' NA, and the AR roots need at least one lag.
var v0.ls 0 0 y1 y2 @ c
show v0.stats
show v0.arroots
show v0.arroots(g)

' MAKERESID with one name for three equations: RESID-numbered series for
' the others, kept in the group named by N=.
var v3.ls 1 1 y1 y2 y3
v3.makeresid(n=g3) e1
scalar nc = g3.@count
show nc
smpl 1951 1954
show g3
smpl @all

' One equation: no system rows.
var v1.ls 1 1 y1
show v1.stats

' A failed estimation leaves the VAR as it was: 31 endogenous series; the
' error-correction estimation then makes the VAR a VEC of rank 1.
v.ls 1 1 y1 y1 y1 y1 y1 y1 y1 y1 y1 y1 y1 y1 y1 y1 y1 y1 y1 y1 y1 y1 y1 y1 y1 y1 y1 y1 y1 y1 y1 y1 y1
v.ec 1 1 y1 y2
scalar k = v.@ncoef
show k

' WHITE is view 24, not available yet; MAKEENDOG names the group of the
' endogenous series.
show v.white
v.makeendog ge
scalar ne = ge.@count
show ne
