workfile w u 30
series x = @trend
series y = 1 + 0.3*x + @sin(3*x)
group g x y
equation eq.ls y c x
var v.ls 1 1 x y
scalar s = 1
matrix(2,2) m
vector(2) vv
coef(2) cc
sym(2) sq
rowvector(2) rv
sample sm 1 10
sspace ss
logl ll
model mo
pool p1 us uk
system sy
table(2,2) tb
text tx
graph gr.line x
for %o x g eq v s m vv cc sq rv sm ss ll mo p1 sy tb tx gr
  scalar r = {%o}.@foo
next
series z = v.@foo
series z = eq.@foo
' A member the object has still answers.
scalar r = eq.@regobs
