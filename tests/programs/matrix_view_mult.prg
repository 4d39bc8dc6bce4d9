' MULTIPLE and MULT on a matrix build no view and raise no error: nothing is
' shown and the run goes on.
create u 4
matrix(2,2) m
m.mult
m.multiple
statusline after both
