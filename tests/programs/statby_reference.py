#!/usr/bin/env python3
"""statby_reference.py - the per-cell numbers of statby.out, computed independently.

Means, standard deviations (n - 1), medians, counts, sums and extremes by a
grouped summary; skewness and kurtosis by the n - 1 moments
S3 / (n - 1) / s^3 and S4 / (n - 1) / s^4; the Tukey quantile (type 8) by
numpy's median_unbiased method. Run offline; statby.out keeps the numbers.
"""
import numpy as np
import pandas as pd

na = np.nan
x = [4.5, 2.25, na, 7, 1.5, 3, 9.75, 2, 6.5, 5, 0.5, 8, 3.25, na, 4, 10]
g = [1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, na, 3, 2]
h = [0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, na]
d = pd.DataFrame({"x": x, "g": g, "h": h})

def moments(v):
    v = v.dropna().to_numpy()
    n = len(v)
    if n < 2:
        return (na, na)
    s2 = v.var(ddof=1)
    if not s2 > 0:
        return (na, na)
    dev = v - v.mean()
    return ((dev ** 3).sum() / (n - 1) / s2 ** 1.5, (dev ** 4).sum() / (n - 1) / s2 ** 2)

pd.set_option("display.width", 200)
print(d.dropna(subset=["g"]).groupby("g")["x"].agg(["mean", "std", "count"]))
both = d.dropna(subset=["g", "h"])
print(both.groupby(["h", "g"])["x"].agg(["mean", "std", "median", "max", "min", "sum", "count"]))
print(both.groupby(["h", "g"])["x"].apply(moments))
print(both.groupby("h")["x"].agg(["mean", "std", "count"]))
print(both.groupby("g")["x"].agg(["mean", "std", "count"]))
print("all of both", both["x"].mean(), both["x"].std(), both["x"].count())
for key, v in d.dropna(subset=["g"]).groupby("g")["x"]:
    print("tukey q25 g=%g" % key, np.quantile(v.dropna(), 0.25, method="median_unbiased"))
print("tukey q25 all", np.quantile(d.dropna(subset=["g"])["x"].dropna(), 0.25, method="median_unbiased"))
