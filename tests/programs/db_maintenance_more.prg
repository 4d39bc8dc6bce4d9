' DBSELECT, DBPASSWORD, DBREBUILD and DBDELETE in a program: a selected
' database is the default of the commands that follow; a read password
' (shown as **** in the echo) lets a fetch in with P=; a rebuilt database
' holds the objects of the old one; a deleted one is gone.
' exit status 1
workfile q 1990:1 1990:4
series x = @trend
series y = 2
dbcreate first
store x
dbcreate other
store y
dbselect first
delete x y
fetch x
show x

' a read password keeps its case; a write password leaves it as it was
dbpassword(r) other Secret
dbpassword(w) other Keeper
fetch(d=other, p=Secret) y
show y
dbpassword(n, p=Keeper) other
fetch other::y

' rebuilt into a new database
dbrebuild first rebuilt
delete x
fetch rebuilt::x
show x

' deleted: the database is gone
dbdelete rebuilt
fetch rebuilt::x
