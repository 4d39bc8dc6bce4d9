' Each line fails, and the workfile gains neither G nor Z.
group g mydb::nosuch
group g x nodb::x
series z = mydb::nosuch * 2
series z = nodb::x + 1
show mydb::nosuch
' the registry searches no database: X, which only the default database
' MYDB holds now, is not defined
delete x
series z = x * 2
group g x
scalar n = @isobject("g") + @isobject("z")
show n
