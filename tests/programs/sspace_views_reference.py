# Reference values of the state space views program test (sspace_views.prg).
# Run with /usr/bin/python3. The data are those of sspace_ml.prg.
import numpy as np
from statsmodels.tsa.statespace.mlemodel import MLEModel
rng = np.random.default_rng(20261230)
n = 100
s = np.zeros(n); e = rng.standard_normal(n); u = rng.standard_normal(n)
for t in range(n):
    s[t] = (0.7 * s[t-1] if t else 0.0) + u[t]
y = np.round(s + 0.8 * e, 6)

# 1. Fixed AR(1) 0.5 observed with noise, unit variances, stationary start
# (mean 0, variance 4/3): the filter and smoother moments of the members.
m = MLEModel(y, k_states=1, initialization='known', initial_state=[0.],
             initial_state_cov=[[4 / 3]])
m['design', 0, 0] = 1; m['selection', 0, 0] = 1; m['transition', 0, 0] = 0.5
m['obs_cov', 0, 0] = 1; m['state_cov', 0, 0] = 1
# No steady-state shortcut: statsmodels otherwise freezes P once it changes by
# less than its tolerance, 3e-10 away from the exact limit (1 + sqrt(65)) / 8.
m.ssm.tolerance = 0
r = m.smooth([])
def show(name, x):
    x = np.asarray(x, dtype=float)
    print(name, 'sum', repr(float(x.sum())), 'first', repr(float(x[0])), 'last', repr(float(x[-1])))
show('@pred_state', r.predicted_state[0, :n])
show('@pred_statecov', r.predicted_state_cov[0, 0, :n])
show('@pred_err', r.forecasts_error[0])
show('@pred_errcov', r.forecasts_error_cov[0, 0])
show('@curr_state', r.filtered_state[0])
show('@curr_statecov', r.filtered_state_cov[0, 0])
show('@curr_gain', r.filter_results.kalman_gain[0, 0])
show('@sm_state', r.smoothed_state[0])
show('@sm_statecov', r.smoothed_state_cov[0, 0])
show('@sm_signalerr', r.smoothed_measurement_disturbance[0])
show('@sm_stateerr', r.smoothed_state_disturbance[0])
print('prediction after the sample', repr(float(r.predicted_state[0, n])))

# 2. Two signals on the same state, the second missing at observation 10
# (1910): y and y2 = cos(0.3 t) with variances 1 and 2.
t = np.arange(n)
y2 = np.cos(0.3 * t); y2[9] = np.nan
m2 = MLEModel(np.column_stack([y, y2]), k_states=1, initialization='known',
              initial_state=[0.], initial_state_cov=[[4 / 3]])
m2['design'] = np.array([[1.], [1.]]); m2['selection', 0, 0] = 1
m2['transition', 0, 0] = 0.5; m2['obs_cov'] = np.diag([1., 2.]); m2['state_cov', 0, 0] = 1
m2.ssm.tolerance = 0
r2 = m2.filter([])
print('two signals, 1910: v', repr(float(r2.forecasts_error[0, 9])),
      'F', repr(float(r2.forecasts_error_cov[0, 0, 9])),
      'gain', repr(float(r2.filter_results.kalman_gain[0, 0, 9])))
print('two signals, 1911: F21', repr(float(r2.forecasts_error_cov[1, 0, 10])),
      'gain2', repr(float(r2.filter_results.kalman_gain[0, 1, 10])))

# 3. The gradients of the estimated AR(1) plus noise (sspace_ml.prg) at the
# estimates: the per-observation derivatives of the log likelihood terms by
# c(1), c(2), c(3), central differences of statsmodels' loglikeobs.
class AR1N(MLEModel):
    def __init__(self, y):
        super().__init__(y, k_states=1, initialization='known', initial_state=[0.],
                         initial_state_cov=[[1.]])
        self['design', 0, 0] = 1
        self['selection', 0, 0] = 1
    def update(self, params, **kw):
        params = super().update(params, **kw)
        h, phi, q = np.exp(params[0]), params[1], np.exp(params[2])
        self['obs_cov', 0, 0] = h; self['transition', 0, 0] = phi; self['state_cov', 0, 0] = q
        self.ssm.initialize_known(np.array([0.]), np.array([[q / (1 - phi**2)]]))
a = AR1N(y)
a.ssm.tolerance = 0
est = np.array([-1.4934905984807065, 0.5212605716513323, 0.5027867770352772])
for j in range(3):
    h = 1e-5
    up = est.copy(); up[j] += h
    dn = est.copy(); dn[j] -= h
    g = (a.loglikeobs(up) - a.loglikeobs(dn)) / (2 * h)
    print('gradient c(%d)' % (j + 1), 'obs 1', repr(float(g[0])), 'obs 50', repr(float(g[49])),
          'obs 100', repr(float(g[99])), 'sum', repr(float(g.sum())))

# 4. RESIDCOV and RESIDCOR of the two-signal model: the one-step residuals
# standardized by the roots of the diagonal of F, over the observations
# where both signals are observed, divisor T.
v = r2.forecasts_error.T
F = r2.forecasts_error_cov
z = v / np.sqrt(np.array([np.diag(F[:, :, t]) for t in range(n)]))
z = z[~np.isnan(z).any(axis=1)]
print('residcov', [repr(float(x)) for x in np.cov(z.T, bias=True)[np.tril_indices(2)]])
print('residcor', repr(float(np.corrcoef(z.T)[1, 0])), 'rows', len(z))
