' A database destination with a wildcard in its name is error 480.
' exit status 1
create u 5
series x = 1
copy x mydb::y*
statusline never shown
