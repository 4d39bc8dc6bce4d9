create va a 1951 2000
series y1 = sin(1.3*@trend) + 0.05*@trend
series y2 = cos(0.7*@trend) + 0.5*sin(0.37*@trend^2)
series y3 = 0.8*sin(0.45*@trend + 1) + 0.3*cos(0.91*@trend^2)
var v.ls 1 2 y1 y2 y3

' Cholesky responses of all series to all shocks, then one shock on two
' responses side by side, then two shocks on one response.
v.impulse(5, t)
v.impulse(4, t) y1 y2 @ y1
v.impulse(4, t, a) y2 @ y1 y3

' Another ordering, and the factorisations that ignore it.
v.impulse(3, t) y1 @ y1 y2 y3 @ y3 y1 y2
v.impulse(3, t, imp=mlechol) y1 @ y1
v.impulse(3, t, imp=nonort) y1 @ y1 y2 @ y3 y2 y1
v.impulse(3, t, imp=gen) y1 @ y1
v.impulse(3, t, imp=unit) y1 @ y1 y2 y3

' A user matrix, and a user vector: one shock.
matrix(3,3) u
u.fill(b=r) 1, 0.5, 0, 0.2, 1, 0, -0.3, 0.1, 2
v.impulse(3, t, imp=user, fname=u) y1 y2
vector(3) uv
uv.fill 1, 0.2, -0.3
v.impulse(3, t, imp=user, fname=uv)

' The decomposition and its saved matrices.
v.decomp(4, t, matbys=dec, matbyr=decr)
show dec
show dec_fse
show decr
show dec.label

' The members of the last settings.
matrix lr = v.@lrrsp
show lr
v.impulse(2, t, imp=gen)
matrix pf = v.@impfact
show pf

' Standard errors below the responses: analytic, then Monte Carlo from a
' seeded generator.
v.impulse(3, t, se=a)
rndseed 5
v.impulse(3, t, se=mc, rep=50)

' The standard errors saved beside the responses, arranged like them: by
' shock and by response, and those of a decomposition beside its shares
' and forecast standard errors; the remarks name the method.
v.impulse(2, t, se=a, matbys=ir, matbyr=irr)
show ir_se
show irr_se
show irr_se.label
rndseed 5
v.decomp(2, t, se=mc, rep=10, matbys=dd)
show dd_se
show dd_se.label
show dd_fse.label

' Refused: structural impulses without structural estimates, a
' decomposition of generalized impulses, a bad ordering and a saved name in
' use. The graphs are made (a table again without a form given).
v.impulse(3)
v.decomp(3, g)
v.impulse(3, t, imp=s)
v.decomp(3, t, imp=gen)
v.impulse(3, t) y1 @ y1 @ y1 y1 y2
v.impulse(3, t, matbys=dec)
v.impulse(3, t, imp=user, fname=nosuch)

' The table of a VAR of two variables is narrower than its footer line of
' Monte Carlo standard errors, which goes on in a second row, whole.
var v2.ls 1 1 y1 y2
rndseed 5
v2.impulse(2, t, se=mc, rep=20)
