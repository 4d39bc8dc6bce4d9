' COPY into a database stores the workfile objects there, under a new
' name or their own; DELETE of db::NAME removes that object, of a pattern
' every match.
' exit status 1
workfile q 1990:1 1990:4
series x1 = @trend
series x2 = 2*@trend
matrix(2,2) m
dbcreate cdb
copy x1 cdb::y
copy x* cdb::
copy m cdb::
delete x1 x2 m
fetch y x1 x2 m
show x2

' a pattern deletes every match, a name only itself
delete cdb::x*
delete cdb::y
fetch m
fetch y x1
