' DELETE from a database that does not exist stops with "Database not found:"
' and the file as typed.
' exit status 1
create u 5
delete MyDb::x
statusline never shown
