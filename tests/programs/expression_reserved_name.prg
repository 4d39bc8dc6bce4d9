' A reserved word cannot name an object.
' exit status 1
create a 1990 2000
scalar untitled = 1
statusline never shown
