' A password given without D= opens the default database, as it does
' with D=: a store under a write password and a fetch under a read one.
workfile q 1990:1 1990:4
series y = 2
dbcreate other
store y
dbpassword(w) other keeper
y = 3
store(p=keeper) y
dbpassword(n, p=keeper) other
dbpassword(r) other secret
delete y
fetch(p=secret) y
show y
