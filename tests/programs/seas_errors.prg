' The errors of SEAS by moving averages, each reported while the run goes
' on: 405 for fewer than 4 years, 404 for a value not above 0 under the
' ratio method (the difference method takes it; an existing output keeps
' its values), 403 for annual data.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,10) seas_errors_steps
