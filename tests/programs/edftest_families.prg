' The EDFTEST view of a series: the normal with both parameters estimated,
' the normal with sigma alone estimated (bounds from the critical values),
' the gamma with its estimation settings shown, the Weibull with nothing
' estimated, and the exponential with an estimated location, which tests
' one observation less. The coefficient vector is left as it was.
create u 20
series x
x.fill 1.543, 6.847, 2.239, 2.152, 6.241, 11.807, 2.635, 2.760, 0.836, 1.215, 5.927, 6.423, 2.553, 8.205, 4.065, 2.136, 3.444, 1.942, 1.831, 1.623
c(1) = 7
c(2) = 8
x.edftest
x.edftest(type=normal, p1=4)
x.edftest(type=gamma, showopts)
x.edftest(type=weib, p2=4.27, p3=1.5)
x.edftest(type=exp)
scalar c1 = c(1)
scalar c2 = c(2)
show c1
show c2
