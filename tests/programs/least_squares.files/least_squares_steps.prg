create u 1 5
series x = @trend + 1
series y = x^2

' Least squares, and weights that are all equal (they average 1).
equation eq1.ls y c x
scalar a = c(1)
scalar b = c(2)
show a
show b
series w = 2
equation eq2.ls(w=w) y c x
scalar a = c(1)
scalar b = c(2)
show a
show b

' TSLS with the regressors as instruments is least squares. With z = x^3
' alone (C is added): b = (5*4425 - 225*55) / 1520 and
' a = (979*55 - 15*4425) / 1520, Z'X having det 5*979 - 15*225 = 1520;
' GMM of an exactly identified equation gives the same.
equation eq3.tsls y c x @ c x
scalar a = c(1)
scalar b = c(2)
show a
show b
series z = x^3
equation eq4.tsls y c x @ z
scalar a = c(1)
scalar b = c(2)
show a
show b
equation eq5.gmm y c x @ z
scalar a = c(1)
scalar b = c(2)
show a
show b

' Nonlinear least squares from c = 1, 1, 1 finds y = 0 + 1*x^2.
param c(1) 1 c(2) 1 c(3) 1
equation eq6.ls y = c(1) + c(2)*x^c(3)
scalar a = @round(c(1)*1e6)/1e6
scalar b = @round(c(2)*1e6)/1e6
scalar p = @round(c(3)*1e6)/1e6
show a
show b
show p

' Errors: a zero AR lag, 25 AR terms, a list term with a coefficient, too
' few instruments, weights that sum to zero, Newey-West with weights, a
' regressor that is a multiple of C.
equation e1.ls y c x ar(0)
equation e2.ls y c x ar(1) ar(2) ar(3) ar(4) ar(5) ar(6) ar(7) ar(8) ar(9) ar(10) ar(11) ar(12) ar(13) ar(14) ar(15) ar(16) ar(17) ar(18) ar(19) ar(20) ar(21) ar(22) ar(23) ar(24) ar(25)
equation e3.ls y c(1)*x
series k = 3
equation e4.tsls y c x k @ z
series v = x - 3
equation e5.ls(w=v) y c x
equation e6.ls(w=w,n) y c x
equation e7.ls y c x k
