' A link whose object is not in its database raises 182 with the link, a
' link to a database that does not exist raises 801, in a group, a formula
' and a view alike; a failed line adds nothing to the workfile. Without
' the registry's search a name the workfile lacks is not defined.
' exit status 1
cd ../../work
workfile a 1990 1995
series x = 1
dbcreate mydb
store x
run(v, 10) link_failures
