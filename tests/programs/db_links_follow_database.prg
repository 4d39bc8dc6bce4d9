' Links follow their database. DBCOPY over a database, DBRENAME and
' DBDELETE of it make every link read the database as it is now: a new
' link reads the copy or fails, and a group's link reads the copy or turns
' NA. A group whose link's database is missing when the workfile opens
' keeps the link as a missing member; SAVE writes it back, and once the
' database is in place again the group reads it.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,20) db_links_follow_database_steps
