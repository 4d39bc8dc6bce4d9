' Run by groups_errors. As in groups: X = 3 1 4 1 5 9 over 1990-1995 and
' Y = 10 X with 1991 missing.
create a 1990 1995
series x = 3
x(2) = 1
x(3) = 4
x(4) = 1
x(5) = 5
x(6) = 9
series y = x * 10
y(2) = na

' A name held by a series cannot become a group.
group x y

' A list with an undefined name makes no group...
group g x nosuch
= g(1,1)

' ...and leaves an existing group with the members it had (X, not X(-1)).
group g x y
group g x(-1) nosuch
= g(2,1)
= g(2,2)

' Element bounds: a column past the members, a row past the range, row 0.
= g(1,3)
= g(7,1)
= g(0,1)

' The group X Y X(-1) read as a matrix has the four rows 1992-1995 only.
group gm x y x(-1)
matrix m = gm
= m(4,1)
= m(5,1)

' G2 waits for its deleted member W: a group may not take that name, which
' would stand for the series when G2 is read again.
series w = 2
group g2 x w
delete w
group w x
= g2(1,2)

' GROUP alone asks for the members, which a program cannot.
group
