' FORECAST and FIT of estimated equations: static and dynamic forecasts,
' their standard errors, the forecast of a transformed dependent variable,
' the values outside the forecast sample, RESID, the evaluation table and
' the graph, and the errors of the procedure. The numbers are checked
' against tests/estimation/forecast_reference_values.py.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,30) equation_forecast_steps
