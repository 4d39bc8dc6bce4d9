' EXIT in the middle of a run that holds a workfile, objects and compiled
' expression lines ends the run at once with exit status 0, releasing all of
' them on the way out.
create a 1990 2000
scalar x = 5
exit
statusline after
