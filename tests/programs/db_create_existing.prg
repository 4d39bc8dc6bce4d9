' DBCREATE of a database that exists stops with "Database already exists:";
' DB opens it, and DBOPEN of a missing one stops with "Database not found:".
' exit status 1
workfile a 2000 2005
dbcreate made
db made
dbcreate made
