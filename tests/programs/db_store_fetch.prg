' STORE and FETCH through a database file that DBCREATE makes in the
' program: a series goes without its leading and trailing NA values, comes
' back aligned by date, merges with a stored series, and the names not
' found are reported together.
' exit status 1
workfile q 1990:1 1992:4
series x = @trend
smpl 1990:1 1991:1
x = na
smpl 1992:2 1992:4
x = na
smpl @all
series y = 2*@trend + 1
matrix(2,2) m
m.fill 1, 2, 3, 4
dbcreate mydb

' the stored series keep only their values: x from 1991:2 to 1992:1
store x y m
delete x y m
fetch x m mydb::y
show x
show m
show y

' in a program a stored series of the same name is merged: the stored
' values stay where the workfile series is NA
series x = na
smpl 1992:4 1992:4
x = 100
smpl @all
store x
delete x
fetch x
show x

' a pattern fetches every matching object
delete x y
fetch mydb::*
show y

' three names that are not there give one error with all three
fetch aa bb cc
