' Groups: GROUP with series, lags, lag ranges and groups; the elements of a
' group, g(row, column); a group read as a matrix over a sample, where the
' rows at which a member is missing are left out; redefinition; save and
' reopen. X = 3 1 4 1 5 9 and Y = 10 X with 1991 missing, over 1990-1995.

create a 1990 1995
series x = 3
x(2) = 1
x(3) = 4
x(4) = 1
x(5) = 5
x(6) = 9
series y = x * 10
y(2) = na

' The members in order; X(-1) is X one observation back, so it has no
' value in 1990. Row 1 is 1990, row 3 is 1992.
group g x y x(-1)
= g(1,1)
= g(1,2)
= g(1,3)
= g(3,1)
= g(3,2)
= g(3,3)

' Read as a matrix: 1990 (X(-1) missing) and 1991 (Y missing) are left out,
' so the rows are 1992-1995 (groups_errors shows there is no fifth row).
matrix m = g
= m(1,1)
= m(1,2)
= m(1,3)
= m(4,1)
= m(4,2)
= m(4,3)

' Over 1991-1994 only 1992-1994 remain.
smpl 1991 1994
matrix part = g
= part(1,3)
= part(3,1)
smpl @all

' GROUP on an existing group redefines it; a group name adds its members,
' G(2) only its second; X(-1 TO -2) adds both lags.
group g y x(-2)
= g(1,1)
= g(3,2)
group h g(2) x
= h(3,1)
= h(3,2)
group r x(-1 to -2)
= r(4,1)
= r(4,2)

' GROUP NAME alone makes an empty group and leaves an existing one as it is.
group e
group e

' A deleted member keeps its place (missing everywhere) until a series of
' its name is made again; a renamed group still follows its members.
series w = 2
group k x w
delete w
= k(1,2)
series w = 7
= k(1,2)
rename k k2
delete w
series w = 5
= k2(1,2)
= k2(1,1)

' Saved and opened again: the members and their lags come back.
save kept
load kept
= g(3,2)
= h(3,1)
= r(4,2)
matrix back = g
= back(1,1)
= back(1,2)
