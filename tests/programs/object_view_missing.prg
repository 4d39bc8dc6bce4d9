' A view of a class that this version cannot build yet: the label view of
' a matrix ends in error 400, never in silence.
' exit status 1
create u 10
matrix(2,2) m
m.label
statusline never shown
