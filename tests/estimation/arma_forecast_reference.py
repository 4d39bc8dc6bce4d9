"""Reference values of the ARMA forecast standard errors in
tests/estimation/forecast_test.cpp (ArmaStandardErrors), computed offline with
numpy and statsmodels; run with /usr/bin/python3, the test holds the printed
values.

The equation y = X b + u with ARMA errors, estimates set by hand (b, V, s),
estimated over every observation with zero presample innovations. The
forecast at t is the one-step formula

    f(t) = X(t) b + sum_k c_k (Y(t - l_k) - X(t - l_k) b) + sum_k d_k E(t - m_k)

(c, d the expanded AR and MA polynomials, seasonal products multiplied out)
with Y and E what the forecast reads: the actual dependent variable and
innovations for a static forecast; for a dynamic one the forecast itself and
zero innovations inside the forecast range (regressors holding the dependent
variable read the forecast too). The coefficient term c(t) = x(t)' V x(t)
takes x(t) = df(t)/d(b, AR terms, MA terms) by central differences with Y
and E held, an independent route to the derivative entries (quasi-differenced
regressors, lagged residuals and innovations, the seasonal product terms).

Variances: static s^2 + c(t); dynamic sum_{j<=h} A(j)^2 s^2 + B(j)^2 c(t-j),
A the psi weights of the combined AR polynomial (the lagged dependent
variables times the error's AR polynomial) with the MA polynomial, B the same
without the MA polynomial (statsmodels' arma2ma)."""
import numpy as np
from statsmodels.tsa.arima_process import arma2ma

Y = np.array([1, 2, 4, 5, 7, 8, 7, 9, 10, 12], dtype=float)
X = np.array([0, 1, 1.5, 3, 2, 5, 4, 6, 7, 6.5], dtype=float)
n = len(Y)


def expand(ar, sar, ma, sma):
    """Expanded polynomials: lists of (lag, coefficient) of u(t) = sum c u(t-l)
    + e(t) + sum d e(t-m); ar/sar/ma/sma are lists of (lag, value)."""
    c = list(ar) + list(sar) + [(ls + la, -vs * va) for ls, vs in sar for la, va in ar]
    d = list(ma) + list(sma) + [(ls + la, vs * va) for ls, vs in sma for la, va in ma]
    return c, d


def case(regs, ydep_lag, b, ar, sar, ma, sma, V, s, first, last, dynamic):
    """regs: list of 'C', 'X' or 'Y1' (Y(-1)); b the regressor coefficients;
    ar.. lists of (lag, value). first..last 0-based observations."""
    nr = len(regs)
    arma_vals = [v for _, v in ar] + [v for _, v in sar] + [v for _, v in ma] + [v for _, v in sma]
    na = len(ar) + len(sar)

    def regressor(name, t, Ys):
        if t < 0:
            return np.nan
        if name == 'C':
            return 1.0
        if name == 'X':
            return X[t]
        return Ys[t - 1] if t >= 1 else np.nan

    def unpack(theta):
        bb = theta[:nr]
        vals = theta[nr:]
        k = 0
        ar2 = [(l, vals[k + i]) for i, (l, _) in enumerate(ar)]; k += len(ar)
        sar2 = [(l, vals[k + i]) for i, (l, _) in enumerate(sar)]; k += len(sar)
        ma2 = [(l, vals[k + i]) for i, (l, _) in enumerate(ma)]; k += len(ma)
        sma2 = [(l, vals[k + i]) for i, (l, _) in enumerate(sma)]
        return bb, expand(ar2, sar2, ma2, sma2)

    theta0 = np.array(list(b) + arma_vals, dtype=float)
    bb, (c, d) = unpack(theta0)
    # structural residuals and innovations with the actual data
    fit = np.array([sum(bb[j] * regressor(regs[j], t, Y) for j in range(nr)) for t in range(n)])
    u = Y - fit
    p = max([l for l, _ in c], default=0)
    w = np.full(n, np.nan)
    for t in range(p, n):
        w[t] = u[t] - sum(cc * u[t - l] for l, cc in c)
    e = np.zeros(n)
    for t in range(p, n):
        e[t] = w[t] - sum(dd * e[t - m] for m, dd in d if t - m >= 0)
    # the forecast and what it reads
    Yf = Y.copy()
    E = e.copy()
    uf = u.copy()
    if dynamic:
        for t in range(first, last + 1):
            uf[t] = sum(cc * uf[t - l] for l, cc in c) + sum(dd * (0.0 if t - m >= first else e[t - m]) for m, dd in d)
            Yf[t] = sum(bb[j] * regressor(regs[j], t, Yf) for j in range(nr)) + uf[t]
        E[first:] = 0.0
        Yread = Yf
    else:
        Yread = Y

    def onestep(theta, t):
        bb, (c, d) = unpack(theta)
        f = sum(bb[j] * regressor(regs[j], t, Yread) for j in range(nr))
        for l, cc in c:
            f += cc * (Yread[t - l] - sum(bb[j] * regressor(regs[j], t - l, Yread) for j in range(nr)))
        for m, dd in d:
            f += dd * E[t - m]
        return f

    V = np.array(V, dtype=float)
    ct = np.full(n, np.nan)
    fc = np.full(n, np.nan)
    for t in range(first, last + 1):
        fc[t] = onestep(theta0, t)
        x = np.zeros(len(theta0))
        for i in range(len(theta0)):
            # f is linear in each coefficient alone: a wide step is exact
            h = 0.01
            up = theta0.copy(); up[i] += h
            dn = theta0.copy(); dn[i] -= h
            x[i] = (onestep(up, t) - onestep(dn, t)) / (2 * h)
        ct[t] = x @ V @ x
    steps = last - first + 1
    if not dynamic:
        var = s * s + ct[first:last + 1]
        return fc[first:last + 1], np.sqrt(var)
    # combined AR polynomial: (1 - g L^ydep_lag)(1 - sum c L^l), g the
    # coefficient of Y(-1)
    arpoly = np.zeros(p + 2)
    arpoly[0] = 1
    for l, cc in c:
        arpoly[l] -= cc
    if ydep_lag:
        g = b[regs.index('Y1')]
        lagp = np.zeros(len(arpoly) + 1)
        lagp[:len(arpoly)] += arpoly
        lagp[1:len(arpoly) + 1] -= g * arpoly
        arpoly = lagp
    q = max([m for m, _ in d], default=0)
    mapoly = np.zeros(q + 1)
    mapoly[0] = 1
    for m, dd in d:
        mapoly[m] += dd
    A = arma2ma(arpoly, mapoly, lags=steps)
    B = arma2ma(arpoly, [1.0], lags=steps)
    var = np.array([sum(A[j] ** 2 * s * s + B[j] ** 2 * ct[first + h - j] for j in range(h + 1))
                    for h in range(steps)])
    return fc[first:last + 1], np.sqrt(var)


V3 = [[0.25, 0.02, -0.01], [0.02, 0.04, 0.005], [-0.01, 0.005, 0.01]]
V2 = [[0.25, 0.02], [0.02, 0.01]]
cases = {
    'Y C X AR(1)': (['C', 'X'], 0, [1.0, 1.2], [(1, 0.5)], [], [], [], V3, 1.1),
    'Y C MA(1)': (['C'], 0, [1.5], [], [], [(1, 0.4)], [], V2, 1.1),
    'Y C Y(-1) AR(1)': (['C', 'Y1'], 1, [0.5, 0.7], [(1, 0.3)], [], [], [], V3, 1.1),
    'Y C AR(1) SAR(2)': (['C'], 0, [1.0], [(1, 0.4)], [(2, 0.3)], [], [], V3, 1.1),
    'Y C MA(1) SMA(2)': (['C'], 0, [1.0], [], [], [(1, 0.4)], [(2, 0.3)], V3, 1.1),
    'Y C X AR(1) MA(1)': (['C', 'X'], 0, [1.0, 1.2], [(1, 0.5)], [], [(1, 0.3)], [],
                          [[0.25, 0.02, -0.01, 0.0], [0.02, 0.04, 0.005, 0.001],
                           [-0.01, 0.005, 0.01, 0.002], [0.0, 0.001, 0.002, 0.02]], 1.1),
}
np.set_printoptions(precision=17)
for name, (regs, ydep, b, ar, sar, ma, sma, V, s) in cases.items():
    for dynamic in (True, False):
        f, se = case(regs, ydep, b, ar, sar, ma, sma, V, s, 4, 9, dynamic)
        print(name, 'dynamic' if dynamic else 'static')
        print('  forecast', ', '.join('%.15g' % v for v in f))
        print('  se      ', ', '.join('%.15g' % v for v in se))
