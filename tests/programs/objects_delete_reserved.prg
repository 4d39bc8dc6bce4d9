' In a program DELETE passes over C and RESID without a word, here named
' and matched by the pattern *, which deletes every other object.
create objs u 5
series a = 1
scalar b = 2
delete resid c
delete *
save
load objs
