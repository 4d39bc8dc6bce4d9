' The estimation output of an equation with a polynomial distributed lag
' ends with the lag distribution of the term: PDL(x,2,1) fits a line in
' the lag through the abscissas -1, 0, 1 of lags 0, 1, 2, so with the
' polynomial coefficients g0 = C(2) and g1 = C(3) the lag coefficients
' are g0 - g1, g0 and g0 + g1, and their sum 3 g0. Checked by hand from
' the covariance view below: var(C(2)) = 2.915E-06, var(C(3)) =
' 0.0002089, cov = 2.405E-05 give the standard errors
' sqrt(2.915E-06 + 0.0002089 - 2 x 2.405E-05) = 0.01280 (lag 0),
' sqrt(2.915E-06) = 0.00171 (lag 1, that of C(2) itself),
' sqrt(2.915E-06 + 0.0002089 + 2 x 2.405E-05) = 0.01612 (lag 2) and
' 3 x 0.001707 = 0.00512 for the sum, whose t-statistic is that of C(2).
create u 12
series x = @trend^2
series e = 0.1*(-1)^@trend
series y = 1 + 0.5*x + 0.3*x(-1) + 0.1*x(-2) + e
equation eq1.ls y c pdl(x,2,1)
show eq1
eq1.coefcov
' The lag coefficients are stored in C after the estimated ones.
!b0 = c(4)
!b1 = c(5)
!b2 = c(6)
statusline lags !b0 !b1 !b2

' Without a PDL term the output has no lag distribution.
equation eq2.ls y c x
show eq2
