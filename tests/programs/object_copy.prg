' COPY makes a new object of the same kind under the name given: a series
' (here RESID, and then the copy itself) as well as a scalar and a matrix.
' Saving and loading the workfile lists every copy among its objects.

create copies a 2001 2005
scalar k = 3
matrix(2,2) m = 1
resid.copy y
y.copy z
k.copy k2
m.copy m2
show k2
= m2(2,2)
save
load copies
