' The errors of setting up a state space estimation: initial state priors
' that are missing, of the wrong kind or size, a state equation regressor
' missing inside the sample, too few observations, and the views that need
' coefficients; the run goes on under RUN's error limit.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,30) sspace_ml_error_steps
