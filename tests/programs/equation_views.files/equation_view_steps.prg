create u 8
series x = @trend
series y = 1 + 2*x
equation eq1.ls y c x

' The default view, and the words of the estimation output.
show eq1
for %w output results stats
  eq1.{%w}
next

' The representations need no estimates.
eq1.representations

' The covariance and the procedures that need estimates.
eq1.coefcov
for %p makeresid updatecoef forecast
  eq1.{%p}
next

' A test or residual view needs estimates: without them it shows nothing.
' The gradient views need none and are not available in this build; a word
' that is no view is error 187.
eq1.wald
eq1.resid(t)
eq1.grad
eq1.nosuchview
