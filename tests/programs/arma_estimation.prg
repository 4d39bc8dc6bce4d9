' Least squares with ARMA errors: y = 1 + 2x + u, u = 0.6 u(-1) + e + 0.4 e(-1)
' with e the 100 normal draws of tests/estimation/arma_reference.py, which
' also gives the conditional least-squares fit of the same backcast rule:
' C 0.577903432953, X 2.017464835755, AR(1) 0.380005916173,
' MA(1) 0.595329865098. The output shows the inverted roots and the MA
' backcast date; the representation carries the backcast date in its bracket
' term, and that bracket form compiles back into a series.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,20) arma_estimation_steps
