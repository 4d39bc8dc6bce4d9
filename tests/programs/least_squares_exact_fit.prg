' Exact fits: a constant dependent, and one that is a line in the regressor.
' The residuals are rounding, so SSR and every standard error are 0, a
' coefficient of rounding size is 0, no t-statistic or probability is shown,
' nothing that divides by SSR is computed, and the output says the fit is exact.
create u 21
series x = @sqrt(@trend + 2)
series k = 0.1
ls k c x
series y = 0.3 + 0.7*x
ls y c x
