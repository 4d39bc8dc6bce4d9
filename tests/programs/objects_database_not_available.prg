' A copy into a database that does not exist stops with "Database not found:"
' and the file.
' exit status 1
create u 5
series x = 1
copy x mydb::y
statusline never shown
