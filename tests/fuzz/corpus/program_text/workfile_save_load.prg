' SAVE writes the current workfile and LOAD reads it into a workfile of its
' own, with its window. Values that a float would round (0.1, 1/3, 1e-300)
' come back exactly from the native save; SAVE(1) changes only how series
' are written, so the scalars and matrices of such a file are exact too.

create kept q 1990:1 1990:4
scalar a = 0.1
scalar b = 1/3
matrix(2,2) m = 1e-300
m(1,2) = 0.1
save
save(1) single

' The file named by the workfile's name, then the one written with SAVE(1).
load kept
show a
show b
= m(1,1)
= m(1,2)
load single
show a
show b
= m(1,2)

' WORKFILE switches back to the workfile loaded from the first file.
wf kept
show a
