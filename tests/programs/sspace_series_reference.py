# Reference values of the state space series and forecast program tests
# (sspace_series.prg, sspace_forecast.prg). Run with /usr/bin/python3.
# The data are those of sspace_ml.prg; the model is the AR(1) plus noise
# at fixed values: y = s + e, var e = exp(-1.5); s = 0.52 s(-1) + u,
# var u = exp(0.5); the stationary initial state (mean 0, variance
# exp(0.5) / (1 - 0.52^2)).
import numpy as np
from statsmodels.tsa.statespace.mlemodel import MLEModel
rng = np.random.default_rng(20261230)
n = 100
s = np.zeros(n); e = rng.standard_normal(n); u = rng.standard_normal(n)
for t in range(n):
    s[t] = (0.7 * s[t-1] if t else 0.0) + u[t]
y = np.round(s + 0.8 * e, 6)
h, phi, q = np.exp(-1.5), 0.52, np.exp(0.5)
p0 = q / (1 - phi**2)
m = MLEModel(y, k_states=1, initialization='known', initial_state=[0.],
             initial_state_cov=[[p0]])
m['design', 0, 0] = 1; m['selection', 0, 0] = 1; m['transition', 0, 0] = phi
m['obs_cov', 0, 0] = h; m['state_cov', 0, 0] = q
m.ssm.tolerance = 0
r = m.smooth([])

def show(name, x):
    x = np.asarray(x, dtype=float)
    print(name, 'sum', repr(float(x.sum())), '1901', repr(float(x[0])),
          '1950', repr(float(x[49])), '2000', repr(float(x[-1])))

# 1. MAKESTATES and MAKESIGNALS over 1901 2000.
show('smooth state', r.smoothed_state[0])
show('smooth state se', np.sqrt(r.smoothed_state_cov[0, 0]))
show('pred signal', r.forecasts[0])
show('std resid', r.forecasts_error[0] / np.sqrt(r.forecasts_error_cov[0, 0]))
show('filtered state', r.filtered_state[0])

# 2. The dynamic forecast of 2001 .. 2010: means and standard errors of the
# signal and the state.
f = r.get_forecast(10)
show10 = lambda name, x: print(name, [repr(float(v)) for v in np.asarray(x)[[0, 1, 9]]])
show10('forecast 2001 2002 2010', f.predicted_mean)
show10('forecast se', f.se_mean)
a, P = r.predicted_state[0, n], r.predicted_state_cov[0, 0, n]
states, ses = [], []
for k in range(10):
    states.append(a); ses.append(np.sqrt(P))
    a, P = phi * a, phi * phi * P + q
show10('state forecast', states)
show10('state se', ses)

# 3. Two-period-ahead forecasts over 1951 2000: y(t) from the data up to
# t - 2, Z T a(t - 1 | t - 2), variance phi^2 P(t - 1 | t - 2) + q + h.
ap, Pp = r.predicted_state[0], r.predicted_state_cov[0, 0]
two = phi * ap[49:99]
twose = np.sqrt(phi * phi * Pp[49:99] + q + h)
print('two-step 1951', repr(float(two[0])), '2000', repr(float(two[-1])),
      'sum', repr(float(two.sum())))
print('two-step se 1951', repr(float(twose[0])), '2000', repr(float(twose[-1])))

# 4. The smoothed forecast of 2001 .. 2010 starts from the state predicted
# after the sample and sees no data: it equals the dynamic one.
# 5. A user initial state for 2001: mean 1, variance 0.5.
a, P = 1.0, 0.5
vals = []
for k in range(10):
    vals.append((a, np.sqrt(P + h))); a, P = phi * a, phi * phi * P + q
print('user start 2001', repr(vals[0][0]), repr(vals[0][1]), '2003', repr(vals[2][0]),
      repr(vals[2][1]))

# 6. Two-period-ahead forecasts over 1991 2005, across the end of the
# estimation sample: y(t) is predicted from the filtered state at t - 2
# (the data up to t - 2), statsmodels' prediction dynamic from t - 1.
import warnings
warnings.simplefilter('ignore')
vals, ses = [], []
for j in range(90, 105):
    p = r.get_prediction(start=j - 1, end=j, dynamic=0)
    vals.append(float(p.predicted_mean[-1])); ses.append(float(p.se_mean[-1]))
print('two-step across 1991', repr(vals[0]), '2001', repr(vals[10]), '2002', repr(vals[11]),
      '2005', repr(vals[14]), 'sum', repr(sum(vals)))
print('two-step across se 2001', repr(ses[10]), '2005', repr(ses[14]))
# The same by hand: Z T^2 a(t - 2 | t - 2) for 2001.
print('by hand 2001', repr(phi * phi * r.filtered_state[0, 98]))
