' The kernel density view of a series: option words, the saved matrix and
' its history line, the automatic bandwidth and an exact estimate.
' Reference numbers: smooth_reference.py.
create u 20
series x = (@trend + 1)^1.5 / 7

' Normal kernel, bandwidth 0.5, exact, bracketing, 200 points: a 200 x 4
' matrix whose history replays with the bandwidth used.
x.kdensity(k=n, b=0.5, x, b, 200, o=m)
scalar r = @rows(m)
scalar k = @columns(m)
show r
show k
m.label

' The automatic bandwidth (Epanechnikov factor 2.214) and a user one: the
' history carries the bandwidth used.
x.kdensity(o=auto)
auto.label
x.kdensity(k=e, b=0.25, o=user)
user.label

' The exact uniform estimate on 5 points from min - 1 to max + 1 is a count
' of the observations within 1 of each grid point, times 0.5 / 20.
x.kdensity(k=u, b=1, x, 5, o=dens)
vector(5) expected
expected.fill 0.025, 0.075, 0.05, 0.075, 0.025
scalar close = @max(@abs(@columnextract(dens, 2) - expected)) < 1e-12
show close
scalar first = dens(1, 1) - (@min(x) - 1)
scalar last = dens(5, 1) - (@max(x) + 1)
show first
show last

' A one-point grid holds the upper end.
x.kdensity(b=1, 1, o=one)
scalar top = one(1, 1) - (@max(x) + 1)
show top
