#!/usr/bin/python3
# kernel_smoothing_reference.py - makes kernel_smoothing_reference.inc, the reference values of
# kernel_smoothing_test.cpp: kernel density sums, local polynomial fits and LOESS.
#
# Densities are direct sums over the observations (checked against
# statsmodels KDEUnivariate for the uncut normal kernel); kernel regressions
# are weighted least squares by numpy at each grid point; LOESS is
# statsmodels lowess (it=0, delta=0), checked against a plain numpy
# transcription of the nearest-neighbour tricube fit. Run:
#   /usr/bin/python3 tests/numeric/kernel_smoothing_reference.py > tests/numeric/kernel_smoothing_reference.inc
import numpy as np
from statsmodels.nonparametric.kde import KDEUnivariate
from statsmodels.nonparametric.smoothers_lowess import lowess

DATA = np.array([0.31, 1.72, -0.45, 2.9, 1.05, 0.66, -1.3, 3.4, 1.9, 0.12,
                 2.25, -0.8, 1.41, 0.95, 2.6, -0.05, 1.58, 0.47, 3.05, 1.2])
YDATA = np.array([1.1, 2.9, 0.2, 4.1, 2.2, 1.6, -0.9, 3.7, 3.3, 0.8,
                  3.6, -0.2, 2.4, 2.1, 3.9, 0.4, 2.8, 1.3, 4.4, 2.5])

def kernel(code, u):
    a = np.abs(u)
    inside = a <= 1
    return {
        0: np.where(inside, 0.75 * (1 - u * u), 0.0),
        1: np.where(inside, 0.5, 0.0),
        2: np.where(inside, 1 - a, 0.0),
        3: np.where(inside, 0.9375 * (1 - u * u) ** 2, 0.0),
        4: np.where(inside, 1.09375 * (1 - u * u) ** 3, 0.0),
        5: np.where(a <= 3.5, 0.3989422804014327 * np.exp(-u * u / 2), 0.0),
        6: np.where(inside, 0.7853981633974483 * np.cos(1.5707963267948966 * u), 0.0),
    }[code]

def grid(points, lo, hi):
    g = lo + np.arange(points) * (hi - lo) / max(points - 1, 1)
    g[-1] = hi
    return g

def emit(name, values):
    body = ", ".join("%.17g" % v for v in values)
    print("constexpr double %s[] = {%s};" % (name, body))

POINTS, LO, HI, H = 13, -2.0, 4.0, 0.77
g = grid(POINTS, LO, HI)
print("// Made by kernel_smoothing_reference.py; do not edit.")
print("constexpr int DensityPoints = %d;" % POINTS)
print("constexpr double DensityLower = %r, DensityUpper = %r, DensityBandwidth = %r;" % (LO, HI, H))
emit("DensityData", DATA)
# No observation lies within rounding of a window's edge, where the grid
# estimator's ceil and floor and this sum could decide differently.
for edge in (1.0, 3.5):
    assert np.all(np.abs(np.abs(np.subtract.outer(g, DATA)) / H - edge) > 1e-9)
for code in range(7):
    dens = np.array([kernel(code, (gi - DATA) / H).sum() for gi in g]) / (len(DATA) * H)
    emit("DensityKernel%d" % code, dens)
# The statsmodels estimator agrees with the same sum for the normal kernel
# without its cut at 3.5 bandwidths.
kde = KDEUnivariate(DATA)
kde.fit(kernel="gau", bw=H, fft=False)
uncut = np.array([(0.3989422804014327 * np.exp(-((gi - DATA) / H) ** 2 / 2)).sum() for gi in g])
assert np.allclose(kde.evaluate(g), uncut / (len(DATA) * H), rtol=1e-12, atol=0)

# Local polynomial regression at the grid points, Epanechnikov weights.
RX = DATA
RH = 1.1
for degree in (0, 1, 2):
    out = []
    for gi in g:
        w = kernel(0, (gi - RX) / RH)
        if w.sum() <= 0:
            out.append(float("nan"))
            continue
        # Fewer distinct x values with weight than coefficients: the fit
        # drops to the highest degree it can solve.
        d = min(degree, len(np.unique(RX[w > 0])) - 1)
        X = np.vander(RX - gi, d + 1, increasing=True)
        sw = np.sqrt(w)
        beta = np.linalg.lstsq(X * sw[:, None], YDATA * sw, rcond=None)[0]
        out.append(beta[0])
    emit("RegressionDegree%d" % degree, np.nan_to_num(out, nan=-999.0))
print("constexpr double RegressionBandwidth = %r;" % RH)
emit("RegressionY", YDATA)

# LOESS: statsmodels against the transcription, no ties, n * frac an integer.
def loess(x, y, k):
    order = np.argsort(x)
    xs, ys = x[order], y[order]
    n = len(xs)
    fit = np.empty(n)
    for j in range(n):
        i = max(0, j - k + 1)
        last = min(j, n - k)
        while i < last and xs[i + k] - xs[j] < xs[j] - xs[i]:
            i += 1
        wx = xs[i:i + k]
        dmax = max(xs[j] - wx[0], wx[-1] - xs[j])
        w = (1 - np.minimum(np.abs(wx - xs[j]) / dmax, 1) ** 3) ** 3
        X = np.vstack([np.ones(k), wx - xs[j]]).T
        sw = np.sqrt(w)
        fit[j] = np.linalg.lstsq(X * sw[:, None], ys[i:i + k] * sw, rcond=None)[0][0]
    return xs, fit

for frac in (0.25, 0.5):
    k = int(round(frac * len(DATA)))
    ref = lowess(YDATA, DATA, frac=frac, it=0, delta=0.0)
    xs, mine = loess(DATA, YDATA, k)
    assert np.allclose(ref[:, 1], mine, rtol=0, atol=1e-12)
    emit("LoessSortedX%d" % k, ref[:, 0])
    emit("LoessFit%d" % k, ref[:, 1])

# The least-squares line and quadratic over all points.
emit("PolyfitLine", np.polyval(np.polyfit(DATA, YDATA, 1), np.sort(DATA)))
# Fitted values do not change when x moves by 1e6; the test fits at x + 1e6.
emit("PolyfitQuadratic", np.polyval(np.polyfit(DATA, YDATA, 2), np.sort(DATA)))
