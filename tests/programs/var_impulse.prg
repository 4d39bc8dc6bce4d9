' Impulse responses and variance decompositions of a VAR(2) of three
' series from the command line: the tables of the factorisations, an
' ordering, accumulation, the decomposition, saved matrices with their
' remarks, @IMPFACT and @LRRSP, analytic and Monte Carlo standard errors
' with their saved matrices, and the options this build refuses
' (structural impulses without estimates); the run goes on under RUN's
' error limit.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,30) var_impulse_steps
