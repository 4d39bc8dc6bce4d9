' An estimation word without a specification leaves the equation incomplete:
' error 37, which ends the run.
' exit status 1
create u 5
equation eq1.ls
