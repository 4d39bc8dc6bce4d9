create u 1 3
series x = 1
' beyond the range: each line stops with the overflow
scalar a = 1e1000
= -1e400
!i = 1e999
series s = 1e1000
smpl if x > 1e999
' the largest double and a literal below the range are numbers
scalar b = 1e308
show b
= 1e-1000
series t = 2.5e-999
show t
