' NAMES on a matrix READ: error 277.
' exit status 1
create u 4
matrix(2,2) m
m.write m.txt
m.read(names) m.txt
