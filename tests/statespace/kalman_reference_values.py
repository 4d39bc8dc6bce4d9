#!/usr/bin/python3
"""Reference values of kalman_filter_test.cpp and kalman_smoother_test.cpp,
from the Kalman filter and smoother of statsmodels (0.13), run offline with
/usr/bin/python3:

    /usr/bin/python3 kalman_reference_values.py > kalman_reference_values.h

Three fixtures, their data written out with the values:
  ar1     AR(1) plus noise, y = s + e, var e = 0.5, s(t+1) = 0.7 s(t) + u,
          var u = 1.2, stationary start a0 = 0, P0 = 1.2 / (1 - 0.49);
          two observations missing.
  level   local level, var e = 2.5, var u = 0.8, diffuse start: P0 =
          1e6 s with s = max(1, Q, H) = 2.5, a0 = 0 (statsmodels
          initialize_approximate_diffuse with that variance, no burn);
          one observation missing.
  pair    two signals on two states (a level with a drift and an AR(1)),
          signal constants, correlated signal disturbances, a known start;
          the second signal missing at t = 5, the first at t = 12, both at
          t = 20.
  cross   one signal on a level and an AR(1) with a covariance G between
          the state disturbances and the signal disturbance; statsmodels
          has no such term, so it runs the equivalent model without it
          (equivalent_without_cross below): likelihood, predicted and
          smoothed states and variances only.

Timing of the initial state: statsmodels' initialize_known(a, P) gives the
prediction for the first observation, a(1|0) = a and P(1|0) = P, with no
transition applied before it. The filter under test starts the same way:
its initial state is the predicted state of observation 0. Both use the
transition of observation t to go from t to t + 1 (time invariant here).

Conventions translated here:
  - predicted states and variances: statsmodels predicted_state[:, t] for
    t = 0..n (n + 1 columns), as the filter's 0x4000 and 0x8000 rows.
  - smoothed disturbance variances: the smoother under test stores the
    variance of the smoothed estimate (H D H for the signals, Q N Q for the
    states); statsmodels gives the conditional variance, so the values
    written are H - smoothed_measurement_disturbance_cov and
    Q - smoothed_state_disturbance_cov.
  - the cumulant r(t) of the smoother under test (row t of @SM_R) is the
    one that enters observation t going back (r = 0 at t = n - 1), which
    is statsmodels' scaled_smoothed_estimator[:, t]; the smoothed state of
    t is a(t) + P(t) r(t - 1) in both (checked below).
"""
import math
import sys

import numpy as np
from statsmodels.tsa.statespace.kalman_smoother import KalmanSmoother


def ar1_fixture():
    n = 60
    y = np.array([math.sin(0.37 * t) + 0.5 * math.cos(1.3 * t + 0.2) + 0.02 * t
                  for t in range(n)]).reshape(n, 1)
    y[17, 0] = np.nan
    y[41, 0] = np.nan
    return dict(name="ar1", y=y, Z=np.array([[1.0]]), c=np.array([0.0]),
                H=np.array([[0.5]]), T=np.array([[0.7]]), d=np.array([0.0]),
                Q=np.array([[1.2]]), a0=np.array([0.0]),
                P0=np.array([[1.2 / (1 - 0.49)]]))


def level_fixture():
    n = 50
    y = np.array([3 + 2 * math.sin(0.21 * t) + 0.3 * math.cos(2.1 * t)
                  for t in range(n)]).reshape(n, 1)
    y[10, 0] = np.nan
    return dict(name="level", y=y, Z=np.array([[1.0]]), c=np.array([0.0]),
                H=np.array([[2.5]]), T=np.array([[1.0]]), d=np.array([0.0]),
                Q=np.array([[0.8]]), a0=np.array([0.0]),
                P0=np.array([[1e6 * 2.5]]))


def pair_fixture():
    n = 40
    y = np.array([[1 + 0.05 * t + math.sin(0.5 * t), 0.5 + 0.02 * t + 0.4 * math.cos(0.9 * t)]
                  for t in range(n)])
    y[5, 1] = np.nan
    y[12, 0] = np.nan
    y[20, :] = np.nan
    return dict(name="pair", y=y,
                Z=np.array([[1.0, 1.0], [0.5, 0.0]]), c=np.array([0.2, -0.1]),
                H=np.array([[1.0, 0.3], [0.3, 0.8]]),
                T=np.array([[1.0, 0.0], [0.0, 0.5]]), d=np.array([0.1, 0.0]),
                Q=np.array([[0.4, 0.0], [0.0, 0.9]]), a0=np.array([1.0, 0.0]),
                P0=np.array([[2.0, 0.5], [0.5, 1.0]]))


def cross_fixture():
    n = 40
    y = np.array([0.5 + 0.03 * t + math.sin(0.8 * t) for t in range(n)]).reshape(n, 1)
    return dict(name="cross", y=y, Z=np.array([[1.0, 1.0]]), c=np.array([0.1]),
                H=np.array([[1.0]]), T=np.array([[1.0, 0.0], [0.0, 0.6]]),
                d=np.array([0.05, 0.0]), Q=np.array([[0.5, 0.0], [0.0, 0.8]]),
                G=np.array([[0.3], [-0.2]]), a0=np.array([0.0, 0.0]),
                P0=np.array([[4.0, 0.0], [0.0, 1.25]]))


def equivalent_without_cross(f):
    """The same filter without G: u(t) = G H^-1 e(t) + w(t), w independent
    of e with variance Q - G H^-1 G', so a(t+1) = (T - G H^-1 Z) a(t) + d +
    G H^-1 (y(t) - c) + w(t): a state constant that moves with the data.
    The predicted states, their variances, the likelihood and the smoothed
    states are those of the model with G."""
    g = f["G"] @ np.linalg.inv(f["H"])
    n = f["y"].shape[0]
    g2 = dict(f)
    g2["T"] = f["T"] - g @ f["Z"]
    g2["Q"] = f["Q"] - g @ f["G"].T
    g2["d"] = np.array([f["d"] + g @ (f["y"][t, :] - f["c"]) for t in range(n)]).T
    return g2


def packed(s):
    q = s.shape[0]
    return [s[i, j] for j in range(q) for i in range(j, q)]


def run(f, full=True):
    n, p = f["y"].shape
    m = f["T"].shape[0]
    ks = KalmanSmoother(k_endog=p, k_states=m, k_posdef=m)
    ks.bind(f["y"].copy())
    ks["design"] = f["Z"]
    ks["obs_intercept"] = f["c"]
    ks["obs_cov"] = f["H"]
    ks["transition"] = f["T"]
    ks["state_intercept"] = f["d"]
    ks["selection"] = np.eye(m)
    ks["state_cov"] = f["Q"]
    ks.initialize_known(f["a0"], f["P0"])
    r = ks.smooth()
    out = {}
    out["llf"] = [float(r.llf_obs.sum())]
    out["pred_state"] = [x for t in range(n + 1) for x in r.predicted_state[:, t]]
    out["pred_statecov"] = [x for t in range(n + 1) for x in packed(r.predicted_state_cov[:, :, t])]
    out["curr_state"] = [x for t in range(n) for x in r.filtered_state[:, t]]
    out["curr_statecov"] = [x for t in range(n) for x in packed(r.filtered_state_cov[:, :, t])]
    out["pred_signal"] = [x for t in range(n) for x in r.forecasts[:, t]]
    out["sm_state"] = [x for t in range(n) for x in r.smoothed_state[:, t]]
    out["sm_statecov"] = [x for t in range(n) for x in packed(r.smoothed_state_cov[:, :, t])]
    if not full:
        out["data"] = [x for t in range(n) for x in f["y"][t, :]]
        return {k: out[k] for k in ("llf", "pred_state", "pred_statecov", "sm_state",
                                    "sm_statecov", "data")}
    out["sm_stateerr"] = [x for t in range(n) for x in r.smoothed_state_disturbance[:, t]]
    out["sm_stateerrcov"] = [x for t in range(n) for x in
                             packed(f["Q"] - r.smoothed_state_disturbance_cov[:, :, t])]
    signal_err, signal_err_cov = [], []
    for t in range(n):
        eps = r.smoothed_measurement_disturbance[:, t].copy()
        cov = f["H"] - r.smoothed_measurement_disturbance_cov[:, :, t]
        o = ~np.isnan(f["y"][t, :])
        if 0 < o.sum() < p:
            # statsmodels leaves a missing signal's disturbance at 0; the
            # smoother under test gives H e over all signals (e zero at the
            # missing ones), its regression on the observed disturbances:
            # eps(m) = H(m,o) H(o,o)^-1 eps(o), and the variance H(:,o) D
            # H(o,:) with D = H(o,o)^-1 (H(o,o) - cov(o,o)) H(o,o)^-1.
            H = f["H"]
            Hoo_inv = np.linalg.inv(H[np.ix_(o, o)])
            eps = H[:, o] @ Hoo_inv @ eps[o]
            D = Hoo_inv @ cov[np.ix_(o, o)] @ Hoo_inv
            cov = H[:, o] @ D @ H[o, :]
        signal_err.extend(eps)
        signal_err_cov.extend(packed(cov))
    out["sm_signalerr"] = signal_err
    out["sm_signalerrcov"] = signal_err_cov
    sse = r.scaled_smoothed_estimator
    out["sm_r"] = [x for t in range(n) for x in sse[:, t]]
    # The alignment of r: smoothed state(t) = a(t) + P(t) r(t + 1) and r
    # entering the last observation is 0.
    assert np.all(sse[:, n - 1] == 0)
    for t in range(1, n):
        x = r.predicted_state[:, t] + r.predicted_state_cov[:, :, t] @ sse[:, t - 1]
        assert np.allclose(x, r.smoothed_state[:, t], rtol=1e-10, atol=1e-10)
    out["data"] = [x for t in range(n) for x in f["y"][t, :]]
    return out


def emit(name, values):
    text = ", ".join("NA" if math.isnan(v) else repr(float(v)) for v in values)
    print("inline const std::vector<double> %s = {%s};" % (name, text))


def main():
    print("// kalman_reference_values.h - written by kalman_reference_values.py (statsmodels);")
    print("// do not edit. Rows of observations, each the moment's row layout.")
    print("#pragma once")
    print('#include "core/na.h"')
    print("#include <vector>")
    print("namespace kalmanref {")
    for f in (ar1_fixture(), level_fixture(), pair_fixture()):
        out = run(f)
        for key, values in out.items():
            emit("%s_%s" % (f["name"], key), values)
    f = cross_fixture()
    for key, values in run(equivalent_without_cross(f), full=False).items():
        emit("%s_%s" % (f["name"], key), values)
    print("} // namespace kalmanref")


if __name__ == "__main__":
    sys.exit(main())
