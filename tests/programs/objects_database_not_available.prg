' A copy into a database that does not exist stops with "Database not found:"
' and the file as typed.
' exit status 1
create u 5
series x = 1
copy x MyDb::y
statusline never shown
