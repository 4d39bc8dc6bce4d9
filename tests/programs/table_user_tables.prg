' User tables in the language: TABLE declarations, cells written by
' assignment and by SETCELL, rules, column widths, and the table shown as
' aligned text.

create u 5

' A declared table is 1 x 1; a sized one has the rows and columns given.
table one
show one
table(3,2) t

' Texts of 9 and 10 characters, numbers in the default format (fitted into
' ten characters) and numbers written with a format and a justification.
t(1,1) = "ninechars"
t(1,2) = "tenchars10"
t(2,1) = 1.5
t(2,2) = -2.25
setcell(t, 3, 1, 3.14159, 2, "r")
setcell(t, 3, 2, 1234.5, "l", 1)
show t

' A rule line under the heading row, a wider first column, and a text too
' long for its column, which runs into the next one.
setline(t, 4)
setcolwidth(t, 1, 14)
t(5, 1) = "a longer text than fits"
show t

' Writing past the edge grows the table: t(41,6) on a table(10,3) gives 41
' rows and 6 columns, the new columns ten characters wide.
table(10,3) g
g(1,1) = "first"
g(41,6) = 7
show g

' A table assigned from a table takes a frozen copy of it.
table u
u = t
t(1,1) = "changed"
show u

' Printing a table first trims the empty columns and rows at its end.
table(3,3) p
p(1,1) = "only"
print p
show p
