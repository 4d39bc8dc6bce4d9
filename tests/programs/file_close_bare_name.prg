' A bare name closes the open workfile of that name when the active
' workfile has no object of that name: here the last workfile closes, and
' SHOW then finds no workfile.
' exit status 1
create first a 2000 2005
scalar x = 1
close first
show x
