' FETCH of a series whose dates lie wholly outside the workfile's range
' retrieves nothing and, in a program, stops with the message.
' exit status 1
workfile early a 2000 2004
series x = 5
dbcreate ranges
store x
workfile late a 2010 2015
fetch x
