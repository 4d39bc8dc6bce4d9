' COPY, RENAME and DELETE by name and by pattern over every class of object
' a program can declare. X* copies X1, X2 and XA to Y1, Y2 and YA; X? into
' Z?W adds a literal after the wildcard; RENAME takes pairs, and Y? into W?
' renames all three copies, which W* then deletes. A pattern that matches
' nothing deletes nothing and says nothing. The listing after loading the
' saved workfile shows what is left.
create objs u 5
series x1 = 1
series x2 = 2
series xa = 3
scalar ka = 4
matrix(2,2) mx = 5
vector(3) va = 6
copy x* y*
copy ka kb
copy mx my
copy va vb
copy x? z?w
rename x1 q1 x2 q2
rename y? w?
delete w*
delete nothing*
show kb
= my(2,2)
= vb(3)
save
load objs
