' STORE(I) and FETCH(I) through individual object files in the current
' folder: a series goes as a series text file of its span, a matrix and a
' group as object files; FETCH of a bare name tries the extensions in turn,
' a name with an extension of its own is tried first, and a name with no
' file gives error 40.
' exit status 1
cd ../../work
workfile q 1990:1 1992:4
series x = @trend
smpl 1990:1 1990:4
x = na
smpl 1992:1 1992:4
x = na
smpl @all
x.label(d) Output of the firm
series y = 10 + @trend
matrix(2,2) m
m.fill 1, 2, 3, 4
group gdp x y
store(i) x y m gdp
delete x y m gdp

' the series comes back over its span, NA elsewhere
fetch(i) x
show x
' in a program a series file of the same name is merged: the stored
' values stay where the workfile series is NA
series x = na
smpl 1992:2 1992:2
x = 100
smpl @all
store(i) x
delete x
fetch(i) x
show x
' the group file (".DBR") holds the group and its series; it comes before
' the matrix file gdp.dbm
fetch gdp
show gdp
fetch m
show m

' a text file of a series with two description lines, semi-annual
fetch(i) semi
show semi
show semi.label
' a series written without values reads back as NA throughout
fetch empty
show empty

' a name with its own extension is tried as given
fetch obj.txt
show obj

fetch(i) nothere
