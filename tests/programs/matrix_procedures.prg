' The procedures of matrices and the comparison of two matrices: FILL
' loads the cells by columns, or by rows with B=R, of a matrix, a vector
' and a symmetric matrix (its lower triangle); IF compares two matrices
' cell by cell, "<>" holding when some cell differs; matrices of other
' sizes cannot be compared (error 127), which stops the program.
' exit status 1
workfile w u 5
matrix(2,2) a
a.fill 4,7,2,6
!a = a(1,1)
!b = a(2,1)
!c = a(1,2)
!d = a(2,2)
statusline by columns !a !b !c !d
matrix(2,2) b
b.fill(b=r) 4,2,7,6
!a = b(1,1)
!b = b(2,1)
!c = b(1,2)
!d = b(2,2)
statusline by rows !a !b !c !d
vector(3) v
v.fill 1.5, -2, 3
!a = v(1)
!b = v(2)
!c = v(3)
statusline vector !a !b !c
sym(2) s
s.fill 1,2,4
!a = s(1,1)
!b = s(2,1)
!c = s(1,2)
!d = s(2,2)
statusline sym !a !b !c !d

if a = b then
  statusline a equals b
endif
b(2,2) = 5
if a = b then
  statusline a still equals b
else
  statusline a no longer equals b
endif
if a <> b then
  statusline a differs from b
endif
' b = [4 2; 7 5] is cell by cell at most a = [4 2; 7 6], not below it.
if b <= a then
  statusline b is at most a
endif
if b < a then
  statusline never
endif
matrix(2,2) f
f.fill 1,2,2,4
if s = f then
  statusline the symmetric matrix equals its full form
endif
matrix(3,3) w
if a = w then
  statusline never
endif
