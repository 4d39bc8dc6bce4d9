' Workfiles damaged by one changed bit or byte are refused with the
' workfile message naming the file, never with an internal error or a
' message about the size or the version: a record of an equation and a
' link of a graph that point elsewhere, an observation count the file
' cannot hold, and a sample text whose end year lost its first digit
' ("1990:1 0004:4", which would read as 2004:4).
' exit status 1
cd ../../work
run(v,20) open_damaged_workfiles_steps
