create u 8
series x = @trend
series y = 1 + 2*x + x^2/10

' An equation that holds no estimates reports error 53 for the estimation
' output (its default view) and shows the representations instead; its
' covariance and the procedures that need estimates report error 53 too.
equation eq0
show eq0
eq0.coefcov
eq0.makeresid

equation eq1.ls y c x

' The default view, and the words of the estimation output.
show eq1
for %w output results stats
  eq1.{%w}
next

' The representations need no estimates.
eq1.representations

' The covariance and the procedures.
eq1.coefcov
for %p makeresid updatecoef forecast
  eq1.{%p}
next

' The residual views: the table of actual, fitted and residual values
' (y = 1 + 2x + x^2/10 over x = 0 .. 7 gives the fit 0.3 + 2.7x, so the
' residuals run 0.7, 0.1, -0.3, -0.5, -0.5, -0.3, 0.1, 0.7), the graph
' with actual and fitted values, the residuals alone and standardized.
eq1.resid(t)
eq1.table
for %r g n s
  eq1.resid({%r})
next
eq1.resid
eq0.resid(t)

' A word that is no view is error 187.
eq1.nosuchview
