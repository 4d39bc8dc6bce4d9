' An object shown in a window and then replaced by FETCH, FETCH(I) or
' COPY from a database or a workfile file: its window closes with it, so
' the windows opened afterwards find no freed object.
create u 1 20
series x = @trend
series y = x + @sin(x)
scalar s = 1
equation e1.ls y c x
var v1.ls 1 1 x y
freeze(t1) e1.coefcov
text tx1
graph g1.line x y
sspace ss1
ss1.append @signal y = c(1) + [var = exp(c(2))]
logl ll1
ll1.append @logl r
ll1.append r = -0.5*(y - c(1))^2
dbcreate d9
store(d=d9) e1 v1 t1 tx1 g1 ss1 ll1
store(i) e1 v1
save w9
for %o e1 v1 t1 tx1 g1
  show {%o}
next
ss1.spec
ll1.spec
' each kind replaced from the database, then a new window
for %p e1 v1 t1 tx1 g1 ss1 ll1
  fetch(d=d9) {%p}
  show s
next
' from individual object files
show e1
show v1
fetch(i) e1 v1
show s
' copied from the database and from the saved workfile
show e1
show v1
copy d9::e1 e1
copy w9::v1 v1
show s
