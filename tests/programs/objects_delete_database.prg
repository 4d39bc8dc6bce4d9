' DELETE from a database that does not exist stops with "Database not found:"
' and the file.
' exit status 1
create u 5
delete mydb::x
statusline never shown
