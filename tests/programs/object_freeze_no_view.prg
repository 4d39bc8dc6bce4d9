' FREEZE of an object whose view this version cannot build (a scalar shows
' itself on the status line, it has no view to keep): error 400, and no
' object of the new name is made.
' exit status 1
create u 10
scalar s = 1
freeze(tab1) s
statusline never shown
