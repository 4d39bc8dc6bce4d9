' FREEZE of an object whose view this version cannot build: error 400, and
' no object of the new name is made.
' exit status 1
create u 10
matrix(2,2) m
freeze(tab1) m
statusline never shown
