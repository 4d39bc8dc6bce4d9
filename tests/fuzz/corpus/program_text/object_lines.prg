' Object lines name.word(options) arguments on the objects of a workfile:
' procedures run without opening a window, SHOW shows one object, and
' OUTPUT redirects printed output, saying so on the status line.

' An undated workfile with a scalar and a matrix.
create u 10
scalar s = 5
matrix(2,2) m

' Label procedures, typed as object lines and given to DO; none shows anything.
' (The label view without a text changes no label.)
s.displayname Five units
do m.displayname Two by two
do resid.label

' SHOW of one object: a scalar puts its value on the status line; DO of it
' opens nothing.
show s
do s

' OUTPUT to a text file, to frozen tables, and back to the printer.
output(t) RESULT
output mytab
output off
