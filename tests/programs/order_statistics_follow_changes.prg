' Medians and quantiles of a series answer for its values and sample as
' they are now: after each change below, the next answer is worked out by
' hand from the values then. Quantiles are of type 1 (position m p + 1/2).
create a 1990 1999
series x = @trend + 1
' 1 .. 10: median 5.5; quartiles at positions 3 and 8.
= @median(x)
= @quantile(x, 0.25)
= @quantile(x, 0.75)
x = x * 2
' 2 4 .. 20: median 11; quartiles 6 and 16.
= @median(x)
= @quantile(x, 0.25)
= @quantile(x, 0.75)
x(3) = 100
' 2 4 100 8 10 .. 20: sorted 2 4 8 10 12 14 16 18 20 100, median 13,
' upper quartile 18.
= @median(x)
= @quantile(x, 0.75)
smpl 1990 1994
' 2 4 100 8 10: median 8.
= @median(x)
smpl 1990 1991 1998 1999
' 2 4 18 20: median 11.
= @median(x)
smpl 1990 1990 1992 1992 1998 1999
' The same first and last observation and count, another one between:
' 2 100 18 20, median 19.
= @median(x)
smpl @all
' A lag: x(-1) at 1991 .. 1999 is 2 4 100 8 .. 18, median 12; then x
' itself again, 13.
= @median(x(-1))
= @median(x)
sort x
' The same values in another order: still 13. Then the first (2) becomes
' 50: 4 8 10 .. 20 50 100, median 15.
= @median(x)
x(1) = 50
= @median(x)
delete x
series x = 10 - @trend
' 10 .. 1: median 5.5.
= @median(x)
expand 1990 2001
smpl @all
' Two more observations, NA: still 5.5. Then 1000 at 2001: 1 .. 10 and
' 1000, median 6.
= @median(x)
x(12) = 1000
= @median(x)
rename x z
= @median(z)
smpl if z > 3
' 4 .. 10 and 1000: median 7.5; quartiles at positions 2.5 and 6.5,
' 5.5 and 9.5.
= @median(z)
= @quantile(z, 0.25)
= @quantile(z, 0.75)
smpl @all
