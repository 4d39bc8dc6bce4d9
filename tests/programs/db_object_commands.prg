' An open database is an object of its own, shown when DB, DBOPEN or
' DBCREATE opens it: a second DBOPEN finds the open one, DBSELECT makes
' the default database, DBRENAME keeps folder and extension and the alias
' follows, and DBPACK without an argument packs the default database.
workfile q 1990:1 1990:4
series x = @trend

' DB of a missing database creates it at once and shows it
db macro
store x

' DBOPEN of the open database shows it again and makes no second object
dbopen macro
dbopen macro.qdb

' DBSELECT makes the other database the default one
dbcreate other
dbselect macro
store(d=other) x
fetch macro::x

' DBRENAME of the open database: the alias follows the new name
dbrename macro money
fetch money::x
dbopen money

' DBPACK without an argument packs the default database
dbpack
