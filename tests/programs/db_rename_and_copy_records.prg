' RENAME inside a database renames the stored record, by pattern too; COPY
' from one database into another copies records (renaming by pattern), and
' inside one database under another name.
' exit status 1
workfile q 1990:1 1990:4
series x1 = @trend
series x2 = 2*@trend
series y = 10
dbcreate adb
dbcreate bdb
store(d=adb) x1 x2 y
rename adb::x1 z1
rename adb::x* w*
copy adb::w* bdb::v*
copy adb::y bdb::
copy adb::y adb::yy
delete x1 x2 y
fetch(d=bdb) v2 y
show v2
fetch(d=adb) yy z1 w2
' between two databases an existing object is kept without an error
series y = 99
store(d=bdb,o) y
copy adb::y bdb::
fetch(d=bdb) y
show y
' the old name is gone from the renamed record
fetch(d=adb) x1
