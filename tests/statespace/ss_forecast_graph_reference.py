# Reference values of ss_forecast_graph_test.cpp. Run with /usr/bin/python3.
# Two signals of one AR(1) state at fixed values, annual 1951 .. 1970:
# y1 = s + e1, var e1 = 0.5; y2 = 0.5 s + e2, var e2 = 0.3;
# s = 0.8 s(-1) + u, var u = 1; the stationary initial state (mean 0,
# variance 1 / (1 - 0.64)). Filtered over 1951 .. 1965, the dynamic
# forecast of 1966 .. 1970 is evaluated against the data there.
import numpy as np
from statsmodels.tsa.statespace.mlemodel import MLEModel
y1 = np.array([-1.301, 0.133, -0.931, -0.726, -1.078, -2.075, -3.274, -0.236, -0.411, -0.841,
               -1.329, -0.179, -0.459, -1.316, 0.125, -0.376, -1.211, -0.783, -3.44, -3.791])
y2 = np.array([0.061, 0.185, -0.688, -0.417, 0.15, -1.819, -0.276, 0.138, -0.54, 0.635,
               0.294, -0.577, 0.157, -0.056, -0.416, 0.472, -0.63, -0.338, -0.726, -2.226])
y = np.column_stack([y1, y2])
m = MLEModel(y[:15], k_states=1, initialization='known', initial_state=[0.],
             initial_state_cov=[[1 / (1 - 0.64)]])
m['design'] = np.array([[1.0], [0.5]]); m['selection', 0, 0] = 1
m['transition', 0, 0] = 0.8; m['obs_cov'] = np.diag([0.5, 0.3]); m['state_cov', 0, 0] = 1
m.ssm.tolerance = 0
r = m.filter([])
f = r.get_forecast(5).predicted_mean
print('forecast y1', [repr(float(v)) for v in f[:, 0]])
print('forecast y2', [repr(float(v)) for v in f[:, 1]])
print('state', [repr(float(v)) for v in r.predicted_state[0, 15] * 0.8 ** np.arange(5)])

def evaluation(a, fc):
    # The usual forecast error statistics, e = a - f, moments over n.
    e = a - fc
    rmse = np.sqrt(np.mean(e * e))
    sa, sf = np.std(a), np.std(fc)
    rho = np.corrcoef(a, fc)[0, 1]
    mse = np.mean(e * e)
    return {'rmse': rmse, 'mae': np.mean(np.abs(e)), 'mape': 100 * np.mean(np.abs(e / a)),
            'theil': rmse / (np.sqrt(np.mean(a * a)) + np.sqrt(np.mean(fc * fc))),
            'bias': (np.mean(fc) - np.mean(a)) ** 2 / mse, 'variance': (sf - sa) ** 2 / mse,
            'covariance': 2 * (1 - rho) * sa * sf / mse}

for k in range(2):
    print('evaluation y%d' % (k + 1),
          {key: repr(float(v)) for key, v in evaluation(y[15:, k], f[:, k]).items()})
