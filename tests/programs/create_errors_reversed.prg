' A range whose end comes before its start makes no workfile: the error
' names the line and the run stops there.
' exit status 1
create a 2000 1990
statusline never shown
