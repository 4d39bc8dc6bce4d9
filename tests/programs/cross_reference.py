"""Reference values of the program test cross (the cross correlogram of a group).

Run offline with /usr/bin/python3 (numpy). Means and the denominator
sqrt(Sxx Syy) come from the observations where both series are present;
lag(k) sums (x(t) - mx)(y(t - k) - my) over the t where x(t) and y(t - k)
are present, lead(k) sums (x(t - k) - mx)(y(t) - my) likewise, neither sum
rescaled by its number of products. Y(-1) is y shifted by one (NA first).
"""
import numpy as np

x = np.array([0.03, 1.36, 1.22, -0.51, -0.3, -0.53, 0.57, -0.06, 0.75, -1.85, 1.57, -0.1,
              0.68, -0.14, -0.38, 0.46, 0.82, -0.2, -0.15, 0.69])
y = np.array([-0.96, -1.1, 0.41, 0.15, -1.19, -1.12, -0.65, np.nan, -1.15, 0.0, 1.35, -1.34,
              0.2, 0.32, 1.13, -0.38, 0.32, 1.32, 0.29, -0.93])


def cross(x, y, lags):
    both = ~np.isnan(x) & ~np.isnan(y)
    dx = x - x[both].mean()
    dy = y - y[both].mean()
    d = np.sqrt((dx[both] ** 2).sum() * (dy[both] ** 2).sum())
    first, last = np.flatnonzero(both)[[0, -1]]
    lag, lead = [], []
    for k in range(lags + 1):
        t = np.arange(first + k, last + 1)
        lag.append(np.nansum(dx[t] * dy[t - k]) / d)
        lead.append(np.nansum(dx[t - k] * dy[t]) / d)
    print(f"n {both.sum()}")
    for k in range(lags + 1):
        print(f"{k:3d} {lag[k]:7.4f} {lead[k]:7.4f}")


cross(x, y, 12)
cross(x, np.concatenate([[np.nan], y[:-1]]), 2)
