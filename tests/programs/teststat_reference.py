"""Reference values of the program test teststat (TESTSTAT of one series).

Run offline with /usr/bin/python3 (numpy, scipy); the printed numbers are the
ones teststat.out shows, to the digits it prints.

- t test: scipy.stats.ttest_1samp; Z test: (mean - mu0) / (sigma / sqrt(n))
  with the two-sided normal probability.
- variance ratio: (n - 1) s^2 / var0 with the smaller chi-square tail.
- sign test: scipy.stats.binomtest (two-sided) over the values that differ
  from the median; the normal form (|P - n/2| - 1/2) / n / sqrt(0.25 / n).
- Wilcoxon: scipy.stats.wilcoxon(zero_method="wilcox", correction=True,
  method="approx"), whose z keeps the tie correction sum (t^3 - t) / 48.
- van der Waerden: the scores Phi^-1(1/2 + r / (2 (N + 1))) of the signed
  ranks r, N every value; statistic sum / sqrt(sum of squares).
"""
import numpy as np
from scipy import stats

x = np.array([3, 7, 7, 2, 9, 5, 5, 12, 4, 5, 8, 6], dtype=float)
n = len(x)


def mean_tests(mu0, sigma=None):
    t = stats.ttest_1samp(x, mu0)
    print(f"mean={mu0}: t {t.statistic:.6f} p {t.pvalue:.4f}")
    if sigma:
        z = (x.mean() - mu0) / (sigma / np.sqrt(n))
        print(f"  z {z:.6f} p {2 * stats.norm.sf(abs(z)):.4f}")


def variance_test(var0):
    ratio = (n - 1) * x.var(ddof=1) / var0
    f = stats.chi2.cdf(ratio, n - 1)
    print(f"var={var0}: s2 {x.var(ddof=1):.6f} ratio {ratio:.5f} p {min(f, 1 - f):.4f}")


def median_tests(m0):
    d = x - m0
    d = d[d != 0]
    m = len(d)
    pos, neg = int((d > 0).sum()), int((d < 0).sum())
    k = max(pos, neg)
    exact = stats.binomtest(k, m, 0.5).pvalue
    zs = (abs(pos - m / 2) - 0.5) / m / np.sqrt(0.25 / m)
    ranks = stats.rankdata(np.abs(d))
    w = stats.wilcoxon(d, zero_method="wilcox", correction=True, method="approx")
    zw = abs(stats.norm.isf(w.pvalue / 2))
    signed = np.where(d > 0, ranks, -ranks)
    q = stats.norm.ppf(0.5 + 0.5 * signed / (n + 1))
    vdw = q.sum() / np.sqrt((q * q).sum())
    print(f"median={m0}: K {k} p {exact:.4f}; normal {zs:.6f} p {2 * stats.norm.sf(abs(zs)):.4f}")
    print(f"  wilcoxon {zw:.6f} p {w.pvalue:.4f}; vdw {vdw:.6f} p {2 * stats.norm.sf(abs(vdw)):.4f}")
    print(f"  above {pos} rank {ranks[d > 0].mean():.8f}; below {neg} rank {ranks[d < 0].mean():.8f}")


mean_tests(5)
mean_tests(5, 2)
mean_tests(1)
variance_test(4)
median_tests(5)
mean_tests(6)
variance_test(9)
median_tests(6)
median_tests(5.5)
