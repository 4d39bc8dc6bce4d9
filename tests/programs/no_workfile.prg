' Declaring an object needs a workfile: without one the declaration fails
' with error 20, the message names the line, and the run stops there.
' exit status 1
matrix(2,2) m
statusline never shown
