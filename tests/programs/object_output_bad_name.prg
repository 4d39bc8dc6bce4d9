' OUTPUT to a name that is no object name: error 17.
' exit status 1
create u 10
output 1bad
statusline never shown
