"""Reference values of the forecast tests (tests/programs/equation_forecast.prg
and tests/estimation/forecast_test.cpp), computed offline with numpy from the
closed forms of the forecast and its standard errors:

  static:   se(t)^2 = s^2 + x(t)' V x(t)
  dynamic:  se(t)^2 = sum_{j=0..h} A(j)^2 s^2 + B(j)^2 c(t-j),
            A(j) = B(j) = rho^j for y = c1 + rho*y(-1), c(t) = x(t)' V x(t)
            with x(t) read from the forecasts (0 for an explicit equation)
  LOG(Z):   se_Z = se_log * Zhat

Run with /usr/bin/python3; the tests hold the printed values."""
import numpy as np

np.set_printoptions(precision=6, suppress=True)
t = np.arange(12, dtype=float)          # observation 1 is t = 0
trend = t

def ols(X, y):
    b = np.linalg.lstsq(X, y, rcond=None)[0]
    e = y - X @ b
    s2 = e @ e / (len(y) - X.shape[1])
    return b, s2, s2 * np.linalg.inv(X.T @ X)

# eq1: y = 1 + 2x + 0.5(-1)^t, estimated over 1..8, fit over 1..10.
x = trend
y = 1 + 2 * x + 0.5 * (-1.0) ** t
X = np.c_[np.ones(12), x]
b, s2, V = ols(X[:8], y[:8])
f = X @ b
se = np.sqrt(s2 + np.einsum('ij,jk,ik->i', X, V, X))
print("eq1 forecast 1..10", f[:10])
print("eq1 se 1..10", se[:10])

def evaluation(a, f):
    e = a - f
    n = len(a)
    rmse = np.sqrt(np.mean(e * e))
    mae = np.mean(abs(e))
    mape = 100 * np.sum(abs(e[a != 0] / a[a != 0])) / n
    theil = rmse / (np.sqrt(np.mean(a * a)) + np.sqrt(np.mean(f * f)))
    mse = np.mean(e * e)
    sa = np.sqrt(max(0, np.mean(a * a) - np.mean(a) ** 2))
    sf = np.sqrt(max(0, np.mean(f * f) - np.mean(f) ** 2))
    bias = (np.mean(a) - np.mean(f)) ** 2 / mse
    var = (sa - sf) ** 2 / mse
    cov = 2 * (sa * sf - np.mean(a * f) + np.mean(a) * np.mean(f)) / mse
    return rmse, mae, mape, theil, bias, var, cov

print("eq1 evaluation 1..12", evaluation(y, f))
# eq5: the same fit, the regressor ends at 10: compared over 7..10.
print("eq5 evaluation 7..10", evaluation(y[6:10], f[6:10]))

# eq2, eq3: v(1) = 0, v = 1 + 0.6 v(-1) + sin(1.7 t) from 2 on; estimated
# over 2..9, forecast dynamically over 10..12.
e = np.sin(t * 1.7)
v = np.zeros(12)
for i in range(1, 12):
    v[i] = 1 + 0.6 * v[i - 1] + e[i]
Xv = np.c_[np.ones(8), v[0:8]]
bv, s2v, Vv = ols(Xv, v[1:9])
rho = bv[1]
dyn = np.zeros(12)
dyn[:9] = v[:9]
for i in range(9, 12):
    dyn[i] = bv[0] + rho * dyn[i - 1]
h = np.arange(3)
print("eq2 dynamic 10..12", dyn[9:12])
print("eq2 static 10..12", bv[0] + rho * v[8:11])
print("eq2 se dynamic", np.sqrt(s2v * np.cumsum(rho ** (2 * h))))
print("eq2 se static", np.sqrt(s2v) * np.ones(3))
c = np.array([np.r_[1, dyn[i - 1]] @ Vv @ np.r_[1, dyn[i - 1]] for i in range(9, 12)])
var3 = [sum(rho ** (2 * j) * (s2v + c[k - j]) for j in range(k + 1)) for k in range(3)]
print("eq3 se dynamic", np.sqrt(var3))

# eq4: LOG(Z) = c1 + c2 x over 1..9, fit over 8..12.
z = np.exp(1 + 0.1 * t + 0.05 * e)
b4, s24, V4 = ols(X[:9], np.log(z[:9]))
lf = X @ b4
lse = np.sqrt(s24 + np.einsum('ij,jk,ik->i', X, V4, X))
print("eq4 log forecast 8..12", lf[7:12])
print("eq4 log se 8..12", lse[7:12])
print("eq4 forecast 8..12", np.exp(lf[7:12]))
print("eq4 se 8..12 (se_log * forecast)", lse[7:12] * np.exp(lf[7:12]))

# The evaluation table of tests/estimation/forecast_test.cpp: a = (2, 0, 4,
# 5, NA), f = (1, 1, 4.5, 5, 3): four comparable pairs, a zero actual
# counted in n but not in the percentage sum.
a = np.array([2.0, 0.0, 4.0, 5.0])
fc = np.array([1.0, 1.0, 4.5, 5.0])
print("table case", evaluation(a, fc))
