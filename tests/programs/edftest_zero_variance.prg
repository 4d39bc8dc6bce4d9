' A constant series has no EDF test: error 74 ends the run.
' exit status 1
create u 5
series y = 3
y.edftest
