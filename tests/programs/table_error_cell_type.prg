' A cell takes only a number or a text: a matrix is error 211.
' exit status 1
create u 5
table(2,2) t
matrix(2,2) m
t(2, 3) = m
