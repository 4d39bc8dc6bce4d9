# pcomp_reference.py - reference eigenvalues and eigenvectors of the PCOMP tests (numpy eigh).
#
# Three members over 12 observations; the correlation matrix and the
# covariance matrix (divisor n) of the columns, decomposed by eigh; the
# eigenvalues printed largest first with their vectors (signs as eigh
# gives them: the tests compare vectors up to sign).
import numpy as np

x = [3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8]
y = [2, 7, 1, 8, 2, 8, 1, 8, 2, 8, 4, 5]
z = [1, 4, 1, 4, 2, 1, 3, 5, 6, 2, 3, 7]
data = np.array([x, y, z], dtype=float)
n = data.shape[1]
centred = data - data.mean(axis=1, keepdims=True)
cov = centred @ centred.T / n
sd = np.sqrt(np.diag(cov))
cor = cov / np.outer(sd, sd)
for name, m in (("correlation", cor), ("covariance", cov)):
    w, v = np.linalg.eigh(m)
    order = np.argsort(w)[::-1]
    print(name)
    print("values", ", ".join(repr(float(a)) for a in w[order]))
    for j in order:
        print("vector", ", ".join(repr(float(a)) for a in v[:, j]))
