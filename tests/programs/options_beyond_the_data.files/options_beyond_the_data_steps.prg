create u 1 30
rndseed 5
series y = nrnd
series z = nrnd
group g y z
' 29 differences: a lag or bandwidth of 29 or more cannot be fitted
y.uroot(adf, lag=29)
y.uroot(adf, lag=1000000000)
y.uroot(dfgls, lag=400)
y.uroot(adf, d=2, lag=28)
y.uroot(pp, b=29)
y.uroot(pp, b=1e9)
y.uroot(kpss, b=1e10)
' the stored lag count is one byte; 200 lags leave no pair an observation
g.cause(1000000000)
g.cause(200)
equation e1.arch(-1,1) y c
equation e2.arch(1,-1) y c
equation e3.arch(0) y c
' a signal that is never observed carries nothing on its variances
series w = na
sspace ss
ss.append @signal w = sv1 + [var=exp(c(2))]
ss.append @state sv1 = sv1(-1) + [var=exp(c(1))]
ss.ml
w(3) = 1
ss.ml
