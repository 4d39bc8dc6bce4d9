create u 1 12
series y = 0
y.fill 0, 1, 0, 0, 1, 1, 0, 1, 0, 0, 1, 0
series x = 0
x.fill 0.3, 1.2, -0.4, 0.8, 0.1, 2.0, -1.1, 0.2, 0.5, -0.3, 1.5, 0.9
equation e1.logit y c x
show e1
equation e2.probit(h) y c x
show e2
equation e3.binary(d=x,g) y c x
show e3
' Five ones among twelve: L0 = 5 log(5/12) + 7 log(7/12).
equation e0.binary(d=l) y c
scalar l0 = 5*log(5/12) + 7*log(7/12)
scalar same = @abs(e0.@logl - l0) < 1e-10
show same
show e0
' 0.5 is neither response: the observation is left out (11 observations).
series y2 = y
y2(3) = 0.5
equation e4.logit y2 c x
show e4
' X equals the dependent: X>1 predicts success; 1 - X predicts failure.
series xs = y
equation e5.logit y c xs
series xf = 1 - y
equation e6.probit y c xf
' A dependent without both responses.
series one = 1
equation e7.logit one c x
' An option the binary models do not take.
equation e8.logit(w) y c x
' The residuals of the likelihood: ordinary (y - p), standardized
' (Pearson) and generalized; the residual table's fitted values are p.
e1.makeresid r0
e1.makeresid(s) rs
e1.makeresid(g) rg
group residuals y r0 rs rg
show residuals
e1.resids(t)
' The frequencies of the dependent, the regressors by response, and the
' expectation-prediction table: 0.3 as the cutoff; 1.5 is no probability,
' so 0.5 stands.
e1.depfreq
e1.means
e1.predict(0.3)
e1.predict(1.5)
' A count model has no MEANS or PREDICT view.
equation c1.count y c x
c1.means
c1.predict
' SHOWOPTS: the tolerance, the analytic derivatives and the start values;
' with S the coefficients as they stand, with S=0 zeros.
c(1) = 0.5
c(2) = -0.25
equation e9.logit(showopts,s) y c x
show e9
equation c2.count(showopts,s=0) y c x
show c2
