' An object line on "db::" runs a procedure of the open database: DO
' packs it, SHOW shows its window; a name that is no open database raises
' 479.
' exit status 1
workfile a 1990 1993
series x = @trend
dbcreate mydb
store x
do mydb::.pack
show mydb::
do nodb::.pack
