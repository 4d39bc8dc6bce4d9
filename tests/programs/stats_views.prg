' The statistics views of series and groups: the STATS table of one
' series (the values 1 to 4), of a group over the common sample and over
' individual samples (X has one NA, so the counts are 3 and 3, then 3 and
' 4), a lagged member, the covariance and correlation matrices over the
' common sample (an empty corner, a diagonal of 1) and the pairwise ones
' (the Y-Y entry uses all four values of Y), and samples with nothing to
' summarise: an all-NA series and an empty sample give NA statistics and
' 0 observations.
create u 4
series x = @trend + 1
' Mean 2.5, Std. Dev. 1.290994, Kurtosis 1.64, Jarque-Bera 0.308267.
x.stats
series y = x * x
x(2) = na
group g x y
g.stats
g.stats(i)
' Y(-1) has no value at the first observation.
group gl y y(-1)
gl.stats
g.cov
g.cor
g.cov(i)
g.cor(i)
series none = na
none.stats
smpl if y > 100
y.stats
