# Reference values of the state space ML program test (sspace_ml.prg):
# AR(1) plus noise, y = s + e, var e = exp(c1); s = c2 s(-1) + u,
# var u = exp(c3); stationary initial state. Run with /usr/bin/python3.
import numpy as np
import scipy.optimize as so
from statsmodels.tsa.statespace.mlemodel import MLEModel
rng = np.random.default_rng(20261230)
n = 100
s = np.zeros(n); e = rng.standard_normal(n); u = rng.standard_normal(n)
for t in range(n):
    s[t] = (0.7 * s[t-1] if t else 0.0) + u[t]
y = np.round(s + 0.8 * e, 6)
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
m = AR1N(y)
start = np.array([0., 0.5, 0.])
res = so.minimize(lambda p: -m.loglike(p), start, method='BFGS', options={'gtol': 1e-11})
res = so.minimize(lambda p: -m.loglike(p), res.x, method='Nelder-Mead',
                  options={'xatol': 1e-12, 'fatol': 1e-14, 'maxiter': 20000})
print('fill', ', '.join(repr(float(v)) for v in y))
print('start logl', repr(m.loglike(start)))
print('estimates', [repr(float(v)) for v in res.x], 'logl', repr(-res.fun))
# The same model as SARIMAX((1,0,0), measurement_error=True) at the estimates.
from statsmodels.tsa.statespace.sarimax import SARIMAX
sm = SARIMAX(y, order=(1, 0, 0), measurement_error=True, trend='n')
est = res.x
print('sarimax logl', repr(sm.loglike(np.array([est[1], np.exp(est[0]), np.exp(est[2])]))))

# sspace_ml_errors.prg: y = sin(1.3 t) + 0.05 t over 50 observations, fixed
# AR(1) 0.5 with unit variances, a prior mean 0.5 and the stationary variance
# 4/3: log likelihood -81.74685813819696.
t = np.arange(50)
w = np.sin(1.3 * t) + 0.05 * t
fixed = MLEModel(w, k_states=1, initialization='known', initial_state=[0.5],
                 initial_state_cov=[[4 / 3]])
fixed['design', 0, 0] = 1; fixed['selection', 0, 0] = 1; fixed['transition', 0, 0] = 0.5
fixed['obs_cov', 0, 0] = 1; fixed['state_cov', 0, 0] = 1
print('prior logl', repr(fixed.loglike([])))
