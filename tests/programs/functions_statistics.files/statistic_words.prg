' Run by functions_statistics.prg. X holds 1 to 10 with NA at 1992: the
' statistics skip the NA, over the current sample.
create a 1990 1999
series x = @trend + 1
x(3) = na

' Nine values: 1, 2, 4, 5, ..., 10; sum 52, sum of squares 376.
= @obs(x)
= @sum(x)
= @sumsq(x)
= @mean(x)
' The variance divides by n, the standard deviation by n - 1.
= @var(x)
= @stdev(x)
= @min(x)
= @max(x)
= @median(x)
= @med(x)
= @quantile(x, 0.5)
= @rows(x)
= @columns(x)

' A lag written after the name: x(-1) at 1991 to 1999 holds 1, 2, NA, 4 ... 9.
= @obs(x(-1))
= @mean(x(-1))
= @sum(x(1))

' The statistics follow the sample.
smpl 1990 1994
= @obs(x)
= @mean(x)
= @stdev(x)
smpl 1993 1993
= @stdev(x)
smpl if x > 100
= @obs(x)
= @mean(x)
smpl @all

' Quantile types run from 1 to 5.
= @quantile(x, 0.5, 6)
= @quantile(x, 0.5, 0)
= @quantile(x, 0.5, 1.5)
= @quantile(x, 1.5)
= @quantile(x)
= @quantile(x, 0.5, 1, 2)

' Rows and columns of matrices and vectors.
matrix(2, 3) m
vector(4) v
sym(3) s
= @rows(m)
= @columns(m)
= @rows(v)
= @columns(v)
= @rows(s)
= @columns(s)

' Objects that are not numeric objects.
scalar sc = 2
= @mean(sc)
= @mean("abc")
= @obs(m, 1)

' Data members: the name of a named object.
= x.@name
= m.@name

' Run-time values: the fixed clock of the tests, the workfile's size and its
' current sample.
= @date
= @time
= @obsrange
= @obssmpl
smpl 1991 1995
= @obssmpl
