' LOAD reads workfiles only: a name whose extension is no workfile's is
' refused naming the file, and the run stops there.
' exit status 1
create a 1990 1999
load notes.txt
statusline never shown
