# garch_simulation.py - the GARCH(1,1) series of the ARCH estimation program tests.
#
# 2,000 observations of y = 0.5 + e, e(t) = sqrt(h(t)) z(t), h(t) = 0.1 +
# 0.12 e(t-1)^2 + 0.8 h(t-1), from the standard normal draws of numpy's
# default generator, seed 20261229; shared by arch_reference.py (which
# writes them as FILL lines) and garch_gradient_reference.py.
import numpy as np

N = 2000


def simulate():
    rng = np.random.default_rng(20261229)
    z = rng.standard_normal(N)
    w0, a0, b0, mu0 = 0.1, 0.12, 0.8, 0.5
    y = np.empty(N)
    e_prev, h_prev = 0.0, w0 / (1 - a0 - b0)
    for t in range(N):
        h = w0 + a0 * e_prev ** 2 + b0 * h_prev
        e = np.sqrt(h) * z[t]
        y[t] = mu0 + e
        e_prev, h_prev = e, h
    return y
