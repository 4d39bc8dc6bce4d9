' The fits of a group's second member on its first: KERFIT, NNFIT and
' LINEFIT, the series they save and the history lines that replay them.
' Reference numbers: smooth_reference.py (statsmodels lowess, numpy polyfit).
create u 20
series x = (@trend + 1)^1.5 / 7
series y = @sin(x) + x / 3
group g x y

' KERFIT without options: local linear, Epanechnikov, h = 0.15 x range.
g.kerfit(s=kf)
kf.label
' Bracketing saves three series, each history naming the base name.
g.kerfit(s=kb, b, d=2, k=n, x)
kb_l.label
kb_m.label
kb_h.label

' NNFIT exact with span 0.25 (k = 5): statsmodels lowess(frac=0.25, it=0, delta=0).
g.nnfit(x, b=0.25, s=lo)
series ref
ref.fill 0.21236503250685237, 0.51013258259412619, 0.88913962703463079, 1.232706414537952, 1.4559633722916274, 1.4871960012169587, 1.3099062546348459, 0.99618903401598413, 0.70944530550051466, 0.65576236324124682, 0.98680519185974114, 1.6942868879373276, 2.5653600605223885, 3.2587796206126471, 3.4966239272404218, 3.270217867511799, 2.9022072580851606, 2.8647741393840702, 3.5188948511846236, 4.291221248223577
scalar close = @max(@abs(lo - ref)) < 1e-10
show close
' Robustness passes replay with the word that sets them.
g.nnfit(m=4, s=rob)
rob.label

' LINEFIT: the least-squares line; with YB=0 the line in log y.
g.linefit(s=yhat)
yhat.label
series line = 0.45931462328407635 + 0.26737936017942554 * x
scalar close = @max(@abs(yhat - line)) < 1e-12
show close
g.linefit(yb=0, s=ylog)
ylog.label
series curve = @exp(-0.48560263191931563 + 0.15981038544753279 * x)
scalar close = @max(@abs(ylog - curve)) < 1e-12
show close

' Observations outside the sample keep their values.
series yhat = 0
smpl 1 10
g.linefit(s=yhat)
smpl @all
scalar close = yhat(15) = 0 and yhat(10) <> 0
show close
