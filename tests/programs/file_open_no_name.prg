' OPEN without a name cannot ask for one in a program: error 465.
' exit status 1
open
