' The view of a matrix of 20,000 x 20,000 is shown within seconds: only the
' columns its lines can show are formatted. The last lines of the output
' are compared.
create u 5
matrix(20000,20000) m
m(20000,1) = 7
show m
