' A cell outside the table in an expression: error 132 names the row and
' the column as written and the table.
' exit status 1
create u 3
table(2,2) t
= t(3,1)
statusline never shown
