' STORE of a pattern that matches no object of the workfile stops with
' "is not defined".
' exit status 1
workfile a 2000 2005
dbcreate stored
store x*
