' SETCELL on a matrix: error 209.
' exit status 1
create u 5
table(2,2) t
matrix(2,2) m
setcell(m, 1, 1, 1)
