' The equation view words with no object name work on the equation
' estimated last, and in a program they print its views as EQ.ARCHTEST
' would, though EQ has no window yet. The fixture is y = 2 + 0.5x + sin(x),
' x = 0 ... 19; the numbers below were computed by hand from the normal
' equations (plain Python):
'   COEFCOV  0.0934559 -0.0071889 / -0.0071889 0.0007567
'   ARCH(1)  F = 0.801146, Obs*R-squared = 0.855101
'   WHITE    F = 0.867191, Obs*R-squared = 1.851550
workfile w u 20
series x = @trend
series y = 2 + 0.5*x + @sin(x)
equation eq.ls y c x
archtest
white
coefcov
