#!/usr/bin/python3
# equality_reference.py - the reference values of the tests of equality and of the BDS test
# (equality_test.cpp and the program tests equality_tests and bds_test).
#
# scipy.stats and statsmodels give the numbers; where the engine's rules
# differ from scipy's defaults the script says so:
# - the median chi-square applies its continuity correction to every
#   table (scipy's median_test corrects only a 2x2 table): "adjusted" below
#   is computed by hand;
# - the Wilcoxon/Mann-Whitney z uses the smaller U, |U - n1 n2 / 2| - 0.5,
#   the same as mannwhitneyu(use_continuity=True) in its asymptotic form;
#   the plain row leaves out the tie term of the variance;
# - the Siegel-Tukey test has no scipy function: its ranks are assigned
#   here (lowest 1, the two highest 2 and 3, the next two lowest 4 and 5 ...,
#   tied values sharing the mean of their ranks) and fed to the same
#   Mann-Whitney formula with the tie term;
# - van der Waerden: scores Phi^-1(r/(N+1)), statistic sum n_i a_i^2 / s^2
#   with s^2 the variance (N - 1) of all scores.
import numpy as np
from scipy import stats

def mw(x, y, ties):
    allv = np.concatenate([x, y])
    r = stats.rankdata(allv)
    n1, n2, n = len(x), len(y), len(allv)
    r1 = r[:n1].sum(); r2 = r[n1:].sum()
    u1 = n1 * n2 + n1 * (n1 + 1) / 2 - r1
    u2 = n1 * n2 + n2 * (n2 + 1) / 2 - r2
    u = min(u1, u2)
    d = abs(u - n1 * n2 / 2) - 0.5
    _, counts = np.unique(allv, return_counts=True)
    t = sum(c**3 - c for c in counts)
    v = n1 * n2 * (n + 1) / 12 - (n1 * n2 * t / (12 * n * (n - 1)) if ties else 0)
    z = d / np.sqrt(v)
    return z, 2 * stats.norm.sf(z)

def siegel_ranks(values):
    order = np.argsort(values, kind="stable")
    n = len(values)
    seq = []
    lo, hi = 0, n - 1
    turn = 0  # 0: one low, then pairs alternating high, low
    seq.append(order[lo]); lo += 1
    take_high = True
    while lo <= hi:
        for _ in range(2):
            if lo > hi: break
            if take_high:
                seq.append(order[hi]); hi -= 1
            else:
                seq.append(order[lo]); lo += 1
        take_high = not take_high
    ranks = np.empty(n)
    for k, i in enumerate(seq):
        ranks[i] = k + 1
    # ties share the mean of their ranks
    for v in np.unique(values):
        idx = values == v
        ranks[idx] = ranks[idx].mean()
    return ranks

def vdw(groups):
    allv = np.concatenate(groups)
    r = stats.rankdata(allv)
    a = stats.norm.ppf(r / (len(allv) + 1))
    s2 = a.var(ddof=1)
    k = 0; stat = 0
    for g in groups:
        ai = a[k:k + len(g)]; k += len(g)
        stat += len(g) * ai.mean()**2
    return stat / s2, stats.chi2.sf(stat / s2, len(groups) - 1)

def median_chi(groups):
    allv = np.concatenate(groups)
    m = np.median(allv)
    obs = np.array([[np.sum(g > m) for g in groups], [np.sum(g <= m) for g in groups]], float)
    n = obs.sum()
    e = np.outer(obs.sum(1), obs.sum(0)) / n
    chi = ((obs - e)**2 / e).sum()
    adj = ((np.abs(obs - e) - 0.5)**2 / e).sum()
    df = len(groups) - 1
    return chi, stats.chi2.sf(chi, df), adj, stats.chi2.sf(adj, df)

def show(name, *v):
    print(name, " ".join("%.10g" % a for a in v))

x = np.array([3, 7, 7, 2, 9, 5, 5, 12, 4, 5, 3, 6], float)
g = [x[0:4], x[4:8], x[8:12]]
print("== three cells")
show("f_oneway", *stats.f_oneway(*g))
show("kruskal(tie-adj)", *stats.kruskal(*g))
show("median_test", *stats.median_test(*g, correction=False)[:2])
show("median chi, p, adj, p", *median_chi(g))
show("vdw", *vdw(g))
show("bartlett", *stats.bartlett(*g))
show("levene mean", *stats.levene(*g, center="mean"))
show("levene median", *stats.levene(*g, center="median"))
show("cell sd", *[a.std(ddof=1) for a in g])
pooled = sum((len(a) - 1) * a.var(ddof=1) for a in g) / sum(len(a) - 1 for a in g)
show("pooled sd", np.sqrt(pooled))

print("== two cells 5 and 8")
y = np.array([5, 6, 5, 7, 6, 1, 12, 3, 10, 2, 14, 8, 9], float)
a, b = y[:5], y[5:]
show("ttest_ind", *stats.ttest_ind(a, b, equal_var=True))
f = b.var(ddof=1) / a.var(ddof=1)
p = 2 * stats.f.sf(f, 7, 4); p = 2 - p if p > 1 else p
show("F (7,4), p", f, p)
show("mw plain", *mw(a, b, False))
show("mw tie-adj", *mw(a, b, True))
show("mannwhitneyu", *stats.mannwhitneyu(a, b, use_continuity=True, method="asymptotic"))
sr = siegel_ranks(y)
sa, sb = sr[:5], sr[5:]
# the Mann-Whitney formula over the Siegel-Tukey ranks, ties from the values
n1, n2, n = 5, 8, 13
u1 = n1 * n2 + n1 * (n1 + 1) / 2 - sa.sum(); u2 = n1 * n2 + n2 * (n2 + 1) / 2 - sb.sum()
u = min(u1, u2); d = abs(u - n1 * n2 / 2) - 0.5
_, cnt = np.unique(y, return_counts=True); t = sum(c**3 - c for c in cnt)
v = n1 * n2 * (n + 1) / 12 - n1 * n2 * t / (12 * n * (n - 1))
z = d / np.sqrt(v)
show("siegel-tukey z, p, mean ranks", z, 2 * stats.norm.sf(z), sa.mean(), sb.mean())
show("bartlett", *stats.bartlett(a, b))
show("levene mean", *stats.levene(a, b, center="mean"))
show("levene median", *stats.levene(a, b, center="median"))
show("kruskal", *stats.kruskal(a, b))
show("median chi", *median_chi([a, b]))
show("vdw", *vdw([a, b]))

print("== shifted by 1e9")
z1 = np.array([1, 3, 2, 6, 4, 5, 8, 10, 9], float)
zg = [z1[0:3], z1[3:6], z1[6:9]]
show("f_oneway", *stats.f_oneway(*zg))

print("== without ties, 3 and 4")
w = np.array([1.5, 4.25, 2.0, 3.0, 8.0, 6.5, 7.0])
show("mw z", *mw(w[:3], w[3:], False))

print("== BDS")
# statsmodels' bds forms c and K as U-statistics (diagonal left out) and
# takes c(1, n-(m-1)) over the last n - m + 1 observations; the engine uses
# the V-statistics P/n^2 and T/n^3 and the first n - m + 1 observations. The
# engine's z is formed here from statsmodels' own indicator matrix and
# correlation sums, and statsmodels' z is printed beside it.
from statsmodels.tsa.stattools import bds
from statsmodels.tsa import _bds as st
s = 12345
y = np.empty(300)
for t in range(300):
    s = (s * 1103515245 + 12345) % 2**31
    y[t] = s / 2**31
eps = 0.25
ind = (np.abs(y[:, None] - y) <= eps).astype(float)
n = len(y)
c = ind.sum() / n**2
K = (ind.sum(1)**2).sum() / n**3
for m in range(2, 5):
    cm, _ = st.correlation_sum(ind, m)
    c1, _ = st.correlation_sum(ind[:n - m + 1, :n - m + 1], 1)
    w = cm - c1**m
    tmp = sum(K**(m - j) * c**(2 * j) for j in range(1, m))
    var = 4 * (K**m + 2 * tmp + (m - 1)**2 * c**(2 * m) - m**2 * K * c**(2 * m - 2))
    se = np.sqrt(var) / np.sqrt(n - m + 1)
    show("engine form m=%d W, SE, z" % m, w, se, w / se)
show("statsmodels z", *bds(y, max_dim=4, epsilon=eps)[0])
