' A matrix holding NA in a relation is an error.
' exit status 1: the relation stops the program
workfile u 1 10
matrix(2,2) a = 1
matrix(2,2) b = 1
a(1,2) = na
if a = b then
  statusline not reached
endif
