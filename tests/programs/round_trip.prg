' A workfile with an object of every matrix-language class comes back from
' its file exactly as it was saved. The native file keeps doubles, so
' values that a float would round (0.1, 1/3, 1e-300) show the same before
' the save and after the open, and each one less its value computed afresh
' is 0 to the last bit. SAVE(1) changes only how series are written, so a
' file written with it brings these objects back exactly too.

' The objects and their values.
create rt a 1990 1999
scalar tenth = 0.1
scalar third = 1/3
scalar tiny = 1e-300
scalar huge = -2.5e300
scalar missing = na
matrix(2,3) m = 0.1
m(2,3) = 1/3
vector(3) v
v(1) = 1e-300
v(2) = 2/3
rowvector(2) r
r(1,2) = -0.7
coef(2) b
b(2) = 123456.789012
sym(2) s
s(2,1) = 1/7

' The values as they were made.
show tenth
show third
show tiny
show huge
show missing
= m(1,1)
= m(2,3)
= v(1)
= v(2)
= v(3)
= r(1,2)
= b(2)
= s(1,2)

' Saved as rt.wf1 in the data folder, closed, and opened again.
save
close rt.wf1
open rt
show tenth
show third
show tiny
show huge
show missing
= m(1,1)
= m(2,3)
= v(1)
= v(2)
= v(3)
= r(1,2)
= b(2)
= s(1,2)
= tenth - 0.1
= third - 1/3
= tiny - 1e-300
= m(2,3) - 1/3
= v(2) - 2/3
= s(1,2) - 1/7

' Saved with SAVE(1) as RT1.wf1, closed, and opened again.
save(1) rt1
close rt1.wf1
open rt1
show third
= m(2,3)
= tenth - 0.1
= third - 1/3
= tiny - 1e-300
= m(2,3) - 1/3
= v(2) - 2/3
= s(1,2) - 1/7
