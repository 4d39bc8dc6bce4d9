' An estimation word without a specification would ask for it in the
' estimation dialog, which a program cannot open: error 80, which ends the
' run.
' exit status 1
create u 5
equation eq1.ls
