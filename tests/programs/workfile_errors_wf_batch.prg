' WORKFILE with the name of a workfile that is not open creates one; without
' a frequency that needs the Range dialog, which a program cannot show.
' exit status 1
create one a 1990 1999
wf two
statusline never shown
