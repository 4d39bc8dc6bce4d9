' Databases are not in this build: after its checks a database copy
' raises 400.
' exit status 1
create u 5
series x = 1
copy x mydb::y
statusline never shown
