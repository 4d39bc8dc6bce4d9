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

' Test and residual views whose builders come later are not available; the
' gradient views are not available in this build; a word that is no view is
' error 187.
eq1.wald
eq1.resid(t)
eq1.grad
eq1.nosuchview
