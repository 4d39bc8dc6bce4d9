include data.prg
' Redundant variables: Z over the same observations as Y C X Z AR(1), and
' the ARMA word; the dependent variable and a doubled name are not found.
equation e2.ls y c x z ar(1)
e2.redundant z
e2.drop ar(1)
e2.redundant y
e2.redundant x x

equation e1.ls y c x
series r1 = resid
' Markers in the coefficients the test equations use: they come back.
c(3) = 33
c(50) = 55

' Omitted variables, under its three words.
e1.omitted z
e1.testadd z
' A name that is no series ends the test with the estimator's error.
e1.omitted nosuch
' A series with a missing value inside the sample: 96.
series w = z
w(31) = na
e1.omitted w

' RESET with two terms (as an argument or an option), and with 0 (one term).
e1.reset 2
e1.reset(2)
e1.reset 0

' Chow: dates out of order are sorted; the first observation is outside.
e1.chow 1990Q1 1985Q1
e1.chow 1980Q1
' CHOW with the option F is the forecast test.
e1.chow(f) 1995Q1
e1.chowforecast 1995Q1
e1.test(f) 1995Q1

' The markers and the residuals of E1 are as before the tests.
scalar c3 = c(3)
scalar c50 = c(50)
scalar moved = @max(@abs(resid - r1))
show c3
show c50
show moved
