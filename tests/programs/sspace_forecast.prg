' FORECAST of an estimated state space object: dynamic, smoothed and
' n-period-ahead forecasts against statsmodels (sspace_series_reference.py),
' the initial states, the output names and the refusals.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,40) sspace_forecast_steps
