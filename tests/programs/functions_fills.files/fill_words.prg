' Run by functions_fills.prg.
create a 1990 1993
matrix(2, 2) m
m(1, 1) = -7
m(1, 2) = 8
m(2, 1) = 7.5
m(2, 2) = na
matrix(2, 2) n
n = 3
n(2, 1) = -2

' A function of a matrix is a new matrix; the operand is unchanged.
matrix a = @abs(m)
= a(1, 1)
= a(2, 2)
= m(1, 1)
' A number for every cell, or the cells of a matrix of the same size.
matrix r = @mod(m, 3)
= r(1, 1)
= r(1, 2)
matrix r2 = @mod(m, n)
= r2(2, 1)
matrix b = @cbeta(@abs(m) / 10, 1, 1)
= b(2, 1)
' Sizes and kinds that do not fit.
matrix(3, 2) big
matrix bad = @mod(m, big)
vector(2) v
matrix bad = @mod(m, v)

' A fill statement gives its target new draws; a scalar target one draw,
' the same as the word of the family after the same seed.
scalar sc = 0
rndseed 5
rnorm(sc)
scalar first = sc
rndseed 5
scalar second = @rnorm
= first = second
rndseed 9
rchisq(sc, 3)
first = sc
rndseed 9
second = @rchisq(3)
= first = second
runif(m, 5, 6)
= m(1, 1) >= 5 and m(1, 1) < 6
= m(2, 2) >= 5 and m(2, 2) < 6
= m(1, 2) <> m(2, 1)
' Parameters cell by cell: a uniform on [k, k + 1) in cell k.
matrix(2, 2) lo
lo(1, 2) = 10
lo(2, 1) = 20
lo(2, 2) = 30
matrix hi = lo + 1
runif(m, lo, hi)
= m(2, 2) >= 30 and m(2, 2) < 31
' Targets and parameters of the wrong kind.
runif(m, v, 1)
rchisq(sc, m)
