' Relations between two matrices in IF: conforming matrices give one true
' or false for the whole matrix; matrices of different sizes are an error.
' exit status 1: the last line compares matrices of different sizes
workfile u 1 10
matrix(2,2) a = 1
matrix(2,2) b = 1
sym(2) s = 1
if a = b then
  statusline a = b
endif
b(2,1) = 5
if a = b then
  statusline a = b after b(2,1) = 5
else
  statusline a is not b
endif
if a <> b then
  statusline a <> b: one cell differs
endif
' Every cell must stand in the relation: 1 < 5 but 1 = 1 elsewhere.
if a < b then
  statusline a < b
else
  statusline a < b fails
endif
if a <= b then
  statusline a <= b
endif
if b >= a then
  statusline b >= a
endif
' A symmetric matrix against its full expansion.
if a = s then
  statusline a = s
endif
matrix(2,3) m23 = 1
if a = m23 then
  statusline not reached
endif
