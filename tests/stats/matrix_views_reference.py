# matrix_views_reference.py - reference values of matrix_views_test.cpp, run offline with
# /usr/bin/python3 (numpy, scipy).
#
# M is 5 x 3 with columns 1 2 3 4 10, 2 NA 5 1 3 and 0.5 -1 2 2 7. The
# statistics by column skip the NA of C2; the covariance (divisor n) and the
# correlation use the rows without NA (row 2 dropped). Kurtosis is not
# excess; Jarque-Bera is n/6 (S^2 + (K - 3)^2 / 4) with its chi-square(2)
# upper tail.
import numpy as np
from scipy import stats

nan = np.nan
M = np.array([[1, 2, 3, 4, 10], [2, nan, 5, 1, 3], [0.5, -1, 2, 2, 7]]).T
for c in range(3):
    x = M[:, c]
    x = x[~np.isnan(x)]
    n = len(x)
    m = x.mean()
    sk = stats.skew(x)
    ku = stats.kurtosis(x, fisher=False)
    jb = n / 6 * (sk**2 + (ku - 3) ** 2 / 4)
    print("C%d" % (c + 1), "mean", repr(m), "median", repr(np.median(x)), "max", x.max(),
          "min", x.min(), "sd", repr(x.std(ddof=1)), "skew", repr(sk), "kurt", repr(ku),
          "jb", repr(jb), "prob", repr(stats.chi2.sf(jb, 2)), "sum", x.sum(),
          "ssd", repr(((x - m) ** 2).sum()), "n", n)
X = M[~np.isnan(M).any(axis=1)]
cov = np.cov(X.T, ddof=0)
cor = np.corrcoef(X.T)
for i in range(3):
    for j in range(3):
        print("cov", i + 1, j + 1, repr(cov[i, j]), "cor", repr(cor[i, j]))
