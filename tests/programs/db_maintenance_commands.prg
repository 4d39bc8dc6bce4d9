' DBCOPY and DBRENAME in a program: a copy is made over an existing one
' without a question, and a renamed database keeps its folder and
' extension and is found under its new name only.
' exit status 1
workfile q 1990:1 1990:4
series x = @trend
dbcreate first
store x

' a copy holds the same objects, made twice
dbcopy first second
dbcopy first second
fetch second::x
show x

' renamed, the database is found under its new name only
dbrename second third
fetch third::x
fetch second::x
