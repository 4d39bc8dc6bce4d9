' Lag-order selection criteria of a VAR (LAGLEN), checked against
' var_laglen.files/laglen_reference.py: orders from 0 with a constant and
' from 1 without, the five selections, the NA* rule when no LR test
' rejects, the saved vector and matrix, and the refusals (no estimates,
' NA or 0 as the maximum, too few observations, a taken name).
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,30) var_laglen_steps
