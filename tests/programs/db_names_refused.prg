' Database commands refuse what names nothing they can use, and say so
' before anything is written: FETCH of an illegal or empty name, DBCREATE of
' an empty name or a folder, STORE into a missing database, DBREBUILD from a
' missing source; a quoted D= value names the database between the quotes.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,20) db_names_refused_steps
