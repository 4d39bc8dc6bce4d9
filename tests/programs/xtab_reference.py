"""Reference values of the program tests xtab, xtab_layers and xtab_small_cells.

Run offline with /usr/bin/python3 (numpy, scipy). Pearson X2 and its
probability are scipy.stats.chi2_contingency(correction=False); the
likelihood ratio G2 is the same call with lambda_="log-likelihood". For a
table of three classifiers the overall test is of mutual independence (the
expected counts N times the product of the one-way shares), which
chi2_contingency computes for an n-dimensional table; each layer is a
two-way table of the first two classifiers. phi = sqrt(X2 / N), Cramer's
V = sqrt(X2 / (N (K - 1))) with K the fewer non-empty categories of the two,
the contingency coefficient sqrt(X2 / (N + X2)); the share of cells with an
expected count below 5 is the note's percentage.
"""
import numpy as np
from scipy.stats import chi2_contingency


def report(name, table):
    t = np.asarray(table, dtype=float)
    x2, p, df, expected = chi2_contingency(t, correction=False)
    g2, pg, _, _ = chi2_contingency(t, correction=False, lambda_="log-likelihood")
    n = t.sum()
    line = f"{name}: X2 {x2:.6f} p {p:.4f}  G2 {g2:.6f} p {pg:.4f}  df {df}"
    if t.ndim == 2:
        k = min(t.shape)
        line += (f"  phi {np.sqrt(x2 / n):.6f}  V {np.sqrt(x2 / (n * (k - 1))):.6f}"
                 f"  C {np.sqrt(x2 / (n + x2)):.6f}")
    small = (expected < 5).sum()
    line += f"  below 5: {100 * small / expected.size:.2f}% ({small} of {expected.size})"
    print(line)
    return expected


# xtab: the counts 10, 20 / 30, 40 (expected 12, 18 / 28, 42).
print(report("xtab", [[10, 20], [30, 40]]))

# xtab_small_cells: 2, 1 / 1, 2 (every expected count 1.5).
report("small cells", [[2, 1], [1, 2]])

# xtab_layers: A, B and W over 24 observations.
a = [2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 2, 2, 1, 1, 2, 1, 2, 1, 1, 2, 1, 1, 1]
b = [2, 1, 2, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 2, 1, 1, 2, 1, 2, 2, 1, 1]
w = [2, 1, 1, 2, 3, 2, 3, 3, 3, 2, 2, 2, 1, 2, 2, 1, 3, 1, 1, 1, 3, 3, 3, 1]
cube = np.zeros((2, 2, 3))
for i, j, k in zip(a, b, w):
    cube[i - 1, j - 1, k - 1] += 1
report("layers, overall", cube)
for k in range(3):
    report(f"layer W={k + 1}", cube[:, :, k])
report("layer total", cube.sum(axis=2))
