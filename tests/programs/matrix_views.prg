' The views of matrices: statistics by column (the NA of C2 skipped, so
' its observations are 4), the covariance and correlation of the columns
' over the rows without NA (C1 with C3: 8.1875 and 0.992681), a symmetric
' matrix read as its full square, a vector, the graphs of the columns (LINE
' with M is the page of view 40; M leaves ERRBAR single), the spreadsheet
' after a READ, and MULT, which shows nothing.
create u 5
matrix(5,3) m
m.fill 1, 2, 3, 4, 10, 2, na, 5, 1, 3, 0.5, -1, 2, 2, 7
m.stats
m.cov
m.corr
sym(2) s
s.fill 4, 1, 9
s.stats
vector(3) v
v.fill 1, 2, 4
v.stats
m.line
m.line(m)
m.bar
m.scat
m.errbar(m)
m.write m.txt
matrix(5,3) m2
m2.read m.txt
show m2
m.mult
