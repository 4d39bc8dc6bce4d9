' DELETE from a database raises 400 in this build.
' exit status 1
create u 5
delete mydb::x
statusline never shown
