# Reference values for exp_smoothing_test.cpp.
#
# X is 20 quarterly values; the estimation sample is its first 16, the
# forecasts run to the end (4 more). The starting values are those the
# smoother computes from the sample (single: the mean of the first 8;
# Holt-Winters without a seasonal: the first value minus the trend of the
# first 9; seasonal: block means of 4). With every parameter given:
# - single (alpha 0.3) and Holt-Winters without a seasonal (0.3, 0.2):
#   statsmodels ExponentialSmoothing with the known initial level and trend;
# - additive and multiplicative seasonal (0.3, 0.2, 0.1): a plain
#   transcription of the recursions with their renormalisation after every
#   cycle, written here apart from the engine.
import math
import numpy as np
from statsmodels.tsa.holtwinters import ExponentialSmoothing

x = [100 + 2 * t + 5 * math.sin(t) + math.cos(3 * t) for t in range(1, 21)]
n, length, s = 16, 20, 4
y = x[:n]

def show(name, values):
    print(name, "=", ", ".join(repr(float(v)) for v in values))

show("X", x)

# Single: the mean of the first (n + 1) // 2.
m = (n + 1) // 2
l0 = sum(y[:m]) / m
fit = ExponentialSmoothing(np.array(y), trend=None, initialization_method="known",
                           initial_level=l0).fit(smoothing_level=0.3, optimized=False)
show("SingleFitted", list(fit.fittedvalues) + list(fit.forecast(length - n)))

# Holt-Winters without a seasonal: e = n // 2 + 1 first values.
e = n // 2 + 1
b0 = (y[e - 1] - y[0]) / (e - 1)
l0 = y[0] - b0
fit = ExponentialSmoothing(np.array(y), trend="add", initialization_method="known",
                           initial_level=l0, initial_trend=b0).fit(
    smoothing_level=0.3, smoothing_trend=0.2, optimized=False)
show("HoltFitted", list(fit.fittedvalues) + list(fit.forecast(length - n)))

def seasonal(mult, alpha, beta, gamma):
    blocks = n // s
    means = [sum(y[k * s:(k + 1) * s]) / s for k in range(blocks)]
    trend = (means[-1] - means[0]) / (blocks * s - s)
    level = means[0] - (s + 1) / 2 * trend
    f = [0.0] * (length + s)
    for k in range(blocks):
        for l in range(s):
            line = means[k] - (s + 1) / 2 * trend + (l + 1) * trend
            f[l] += y[k * s + l] / line if mult else y[k * s + l] - line
    f[:s] = [v / blocks for v in f[:s]]
    mean = sum(f[:s]) / s
    f[:s] = [v / mean if mult else v - mean for v in f[:s]]
    a, b = level, trend
    out = []
    since, total = 0, 0.0
    for t in range(n):
        if mult:
            out.append((a + b) * f[t])
            nxt = (1 - alpha) * (a + b) + alpha * y[t] / f[t]
        else:
            out.append(a + b + f[t])
            nxt = alpha * (y[t] - f[t]) + (1 - alpha) * (a + b)
        b = beta * (nxt - a) + (1 - beta) * b
        a = nxt
        f[t + s] = gamma * y[t] / a + (1 - gamma) * f[t] if mult else gamma * (y[t] - a) + (1 - gamma) * f[t]
        total += f[t + s]
        since += 1
        if since == s:
            mean = total / s
            for j in range(t + 1, t + s + 1):
                f[j] = f[j] / mean if mult else f[j] - mean
            total, since = 0.0, 0
    for t in range(n - since, n):
        f[t + s] = f[t]
    for k, t in enumerate(range(n, length), start=1):
        f[t + s] = f[t]
        lev = a + k * b
        out.append(lev * f[t] if mult else lev + f[t])
    return out

show("AdditiveFitted", seasonal(False, 0.3, 0.2, 0.1))
show("MultiplicativeFitted", seasonal(True, 0.3, 0.2, 0.1))
