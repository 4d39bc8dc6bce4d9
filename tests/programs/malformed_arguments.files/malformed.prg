create q 1990 1991
series x = @trend + 1
series allna = na
series z = x(na)
series z = x(allna)
series z = x(x(-1))
series z = x()
series z = d(x, na)
series z = dlog(x, 1, na)
series z = d(x, 1, 1, 1)
series z = @trend(1990:1, 2, 3)
series z = @elem(x, "1", 3)
series z = @cnorm(1, 2)
series z = @mod(5)
series z = @cor(x, x, x)
= @otod(1e300)
= @otod(-1e300)
= @otod(2)
series z = x(-1) + d(x, 1) + @cor(x, x, 1990:2 1991:4)
show z
