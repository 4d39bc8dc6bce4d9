' The White, ARCH LM and Breusch-Godfrey serial correlation tests of
' least-squares equations, on the 80 quarters of
' tests/estimation/lm_tests_reference.py, which gives (statsmodels, numpy):
'   White Y C X LOG(ZP):        F 0.441620 (prob 0.778134), n R2 1.840888 (0.764994)
'   with cross terms:           F 0.772741 (0.572433), n R2 3.969711 (0.553785)
'   White Y C X DUM:            F 0.995850 (0.399487), n R2 3.025843 (0.387658)
'   ARCH 4 on Y C X LOG(ZP):    F 0.693766 (0.598730), n R2 2.858754 (0.581734), n 76
'   BG 2 on YG X LOG(ZP), gap:  F 1.225960 (0.299289), n R2 2.194360 (0.333811), n 79
include data.prg
series zp = z + 4
series dum = @trend > 39
series yg = y
yg(31) = na

equation e1.ls y c x log(zp)
series r1 = resid
' Markers in the coefficients the test equations use: they come back.
c(4) = 44
c(50) = 55

' White without cross terms, then with them (the option C, or TEST(K,C)).
e1.white
e1.white(c)
e1.test(k,c)

' ARCH with four lags: the auxiliary regression starts four quarters later.
e1.archtest(4)

' The markers and the residuals of E1 are as before the tests.
scalar c4 = c(4)
scalar c50 = c(50)
scalar moved = @max(@abs(resid - r1))
show c4
show c50
show moved

' A dummy regressor: its square repeats it and is dropped.
equation e3.ls y c x dum
e3.white

' Breusch-Godfrey with the default two lags on an equation whose residual
' of 1987Q4 is missing: its lags count as zero, and the note says so.
equation e4.ls yg x log(zp)
e4.auto

' Breusch-Godfrey on a two-stage equation (the residuals on the first-stage
' fits and their lags, no F row) and on Y C X AR(1) (the gradient form:
' the innovations on the derivatives of the fitted value), which
' lm_tests_reference.py gives as
'   TSLS Y C X @ C Z:   n R2 2.089914 (prob 0.351707)
'   Y C X AR(1):        F 2.634459 (0.078481), n R2 5.251043 (0.072402), n 79
equation e5.tsls y c x @ c z
e5.auto
equation e6.ls(c=1e-12) y c x ar(1)
e6.auto(2)
