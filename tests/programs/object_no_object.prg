' A view or procedure word without an object name: error 189 ends the run.
' exit status 1
create u 10
do .ls
statusline never shown
