' MULTIPLE and MULT on a matrix have no view: error 187, as for any word a
' matrix has no view for.
' exit status 1
create u 4
matrix(2,2) m
m.mult
