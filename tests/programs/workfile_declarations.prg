' Declarations in a workfile made by CREATE: each matrix-language type is
' declared with and without a size, assigned whole and by element, and its
' elements read back by 1-based index. A declaration says on the status line
' that the object was created (and sized, when a size is given); a whole
' assignment says it was computed; an element assignment says nothing more.

' An undated workfile of ten observations becomes the active one.
create u 10

' A scalar declared with a value, and SHOW giving its status-line text.
scalar x = 50
show x

' A scalar declared bare, then computed from the first.
scalar y
y = x / 4
show y

' A sized vector: an element, then the whole vector, then an element again.
vector(3) v
v(2) = 7
= v(2)
= v(1)
v = 1.5
= v(2)
v(3) = -2
= v(3)
= v(1)

' A vector declared with a size and a value, and one declared bare.
vector(4) v4 = 2
= v4(4)
vector w

' A row vector: its elements are (1, column).
rowvector(2) r
r(1,2) = 9
= r(1,2)
= r(1,1)
rowvector rr

' A matrix declared with a value: an element changed leaves the others.
matrix(2,3) m = 4
m(2,3) = -1
= m(2,3)
= m(1,3)
= m(2,2)
matrix mm

' A symmetric matrix: an element below the diagonal is also the one above it.
sym(2) s
s(2,1) = 5
= s(1,2)
= s(2,2)
s = 3
= s(1,2)
sym ss

' A coefficient vector.
coef(4) b
b(4) = 0.25
= b(4)
= b(3)
coef cc

' A named quarterly workfile made by CREATE takes the next declarations.
create qwf q 1990:1 2000:4
scalar x = 7
show x
