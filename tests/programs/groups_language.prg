' A group through the language: its data member @COUNT, its rows and its
' covariance matrix (divisor n): x = 0..5 and y = 2x give cov(x, y) = 2 x 17.5/6 = 35/6.
create a 1990 1995
series x = @trend
series y = x * 2
group g x y
!n = g.@count
statusline count !n
!r = @rows(g)
statusline rows !r
sym s = @cov(g)
!c = s(1,2)
statusline cov12 !c
