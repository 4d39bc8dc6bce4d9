' BDSTEST: the BDS independence test. The first block is worked by hand:
' P = 10, T = 26, c = 0.625, K = 0.40625, C(2,n) = C(1,n-1) = 2 over 3
' pairs of histories, W = 2/9, SE = sqrt(1/1024)/sqrt(3), z = 12.3168.
create u 4
series x
x.fill 1, 2, 3, 4
x.bdstest(m=v, e=1, d=2)

' The default epsilon: the distance within which 70% of the pairs lie;
' the standard deviations and range methods; a small bootstrap from a
' fixed seed (six result columns with "Normal Prob." and "Bootstrap
' Prob."); O= keeps the z-statistics, then W and the standard errors.
create u 60
rndseed 21
series y = rnd
y.bdstest(d=4)
y.bdstest(m=s, e=0.5, d=3)
y.bdstest(m=r, e=0.2, d=3)
rndseed 3
y.bdstest(b=50, d=3, o=zs)
show zs

' A constant series: epsilon 0, every pair within it, every z NA.
series flat = 1
flat.bdstest(d=3)
