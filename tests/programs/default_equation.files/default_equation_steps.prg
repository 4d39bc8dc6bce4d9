create u 1 20
series x = @trend
series y = x + @sin(x)
series z = @cos(x)
series q = x^2

' Before any estimation every word of the default equation answers 25.
for %w forecast forcst fit wald chow auto white archtest reset test add drop resids coefcov
  {%w} z
next

' FIT and FORECAST of the untitled equation are its fitted line x'b:
' Q = X^2 over X = 0 to 4 gives b = (-2, 4) by hand, inside the
' estimation sample and after it.
smpl 1 5
ls q c x
smpl @all
fit qf
forecast qd
scalar untitledok = @max(@abs(qf - (4*x - 2))) < 1e-10 and @max(@abs(qd - (4*x - 2))) < 1e-10
show untitledok

' A named estimation takes over: over X = 0 to 2, b = (-1/3, 2).
smpl 1 3
equation eqq.ls q c x
smpl @all
fit qf2
forecast qd2
scalar namedok = @max(@abs(qf2 - (2*x - 1/3))) < 1e-10 and @max(@abs(qd2 - (2*x - 1/3))) < 1e-10
show namedok

' After an untitled LS each word runs on it (Y on C and X), not on the
' named EQ1 estimated before; the untitled equation's window shows it.
equation eq1.ls y c z
ls y c x
wald c(2)=1
chow 10
auto 2
white
archtest 1
reset 1
add z
drop x
resids
coefcov
spec
test

' After a named estimation each word runs on EQ2 and its view is shown
' (printed in a run without a display), EQ2 having no window yet; printing
' on, the view is printed as well, as the named forms EQ2.WALD ... do.
equation eq2.ls y c x z
pon
wald c(3)=0
chow 10
auto 1
white
archtest 1
reset 1
drop z
coefcov
spec

' Printing on, FIT and FORECAST print only what they made: nothing for a
' forecast series alone, the evaluation table when asked for one; the
' option P does the same.
fit yf
forecast(e) ye
poff
fit(p) yf2
forecast(e,p) ye2

' Declared again, an existing equation is the default once more: SPEC
' prints EQ1's specification.
equation eq1
pon
spec
poff
