' A cell of a table in an expression is the text the cell shows: a text
' as written, a number in its display format, a blank cell the empty
' string. A string cannot go into a scalar.
' exit status 1
create u 3
table(2,2) t
t(1,1) = "label"
t(2,1) = 1.5
= t(1,1)
= t(2,1)
= t(2,2)
%s = t(1,1)
= %s + "!"
scalar s = t(2,1)
statusline never shown
