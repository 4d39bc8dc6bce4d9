create q 1990q1 1992q4
series x = @trend + 1
series z = log(x)
series w = x^2/10
series y = 1 + 0.5*x + 2*z - 0.03*w + 0.3*@sin(3*@trend)
equation eq1.ls y c x z w
equation eq2.ls y c x z
' The coefficients the tests must leave as they are.
c(1) = 1
c(2) = 2
c(3) = 3
c(4) = 4
c(5) = 5

' Linear restrictions: two of them, F with (2, 8) df; a chain is two
' restrictions; one restriction gives F equal to the chi-square statistic,
' and @COEF(2) is C(2).
eq1.wald c(1)=0, c(3)=2*c(4)
eq1.wald c(2)=c(3)=0
eq1.wald c(2)=0
eq1.wald @coef(2)=0

' Nonlinear restrictions by the delta method: analytic derivatives, and a
' function without an analytic derivative whose cell is numeric.
eq1.wald c(2)*c(3)=1
eq1.wald @gamma(c(2)+2)=c(3)

' A series in a restriction is evaluated at the first observation of the
' current sample (1990Q3, x = 3) and the table says so.
smpl 1990q3 1992q4
eq1.wald c(2)*x=1
smpl @all

' A repeated restriction leaves R V R' singular: no statistics, a note,
' and the summary rows all the same.
eq1.wald c(2)=0, c(2)=0

' Errors: references to coefficients 0 and 4 of a three-coefficient
' equation (175), a coefficient outside it (44), a comma inside a function
' (14), no "=" (14), random numbers (707). An equation without estimates
' and a WALD without a text show nothing.
eq2.wald @coef(0)=0
eq2.wald @coef(4)=0
eq2.wald c(9)=0
eq2.wald @max(c(1),c(2))=0
eq2.wald c(1)
eq2.wald c(1)=@rnd
equation eq0
eq0.wald c(1)=0
eq2.wald

' After every test, failed ones included, the coefficients hold what
' they held before: 1 + 20 + 300 + 4000 + 50000.
scalar kept = c(1) + 10*c(2) + 100*c(3) + 1000*c(4) + 10000*c(5)
show kept
