' A symmetric matrix takes only a symmetric file: error 124.
' exit status 1
create u 4
matrix(2,2) m
m(1,2) = 5
m.write m.txt
sym(2) s
s(1,1) = 7
s.read m.txt
