' DBOPEN of a database file that does not exist stops with "Database not found:".
' exit status 1
workfile a 2000 2005
dbopen nowhere
