' The view of a matrix lays out only the columns its lines can show: a
' matrix of 3 x 300,000 is shown at once, its first columns as wide as text
' output goes, without formatting the cells past the end of the lines.
create u 5
matrix(3,300000) m
m(2,1) = 1.5
m(3,300000) = 2.5
show m
