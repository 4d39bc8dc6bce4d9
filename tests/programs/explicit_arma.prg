' Explicit equations with AR error terms in a bracket, fit by conditional
' least squares: the residuals before the sample give the lags. The data of
' arma_estimation.prg: e the 100 normal draws of
' tests/estimation/arma_reference.py, y = 1 + 2x + u with an ARMA(1,1)
' error u, and y2 = 1 + 0.5 exp(0.4 x) + v, v = 0.5 v(-1) + 0.2 v(-4) + e.
' tests/estimation/explicit_arma_reference.py fits them in scipy (the first
' also profiled with statsmodels' OLS):
' y = c(1) + c(2)*x + [ar(1)=c(3)]: 0.409355787075, 2.079664208893,
' 0.668497369903; over 1992q1 2014q4: 0.458997354469, 2.097359877586,
' 0.684608834509; y2 = c(1) + c(2)*exp(c(3)*x) + [ar(1)=c(4),ar(4)=c(5)]:
' 0.408071578595, 0.530928540326, 0.417272875849, 0.416214015737,
' 0.219180590157; y = c(1) + c(2)*x + [ar(1)=0.6]: 0.473406249202,
' 2.056451553633.
' exit status 1: the last steps are errors
cd ../../work
run(v,20) explicit_arma_steps
