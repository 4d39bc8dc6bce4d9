' SHOW of names of different kinds of object: error 73.
' exit status 1
create u 10
scalar s = 5
show s resid
statusline never shown
