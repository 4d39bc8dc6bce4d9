' Lag exclusion and Granger causality Wald tests of a VAR (TESTLAGS and
' TESTEXOG): the tables over a lag list with a gap, the saved matrices
' (TESTEXOG's with its diagonal) and their remarks, the refusals (no
' estimates, a taken name), a VEC, whose rows read DLag and whose tests
' leave out the error-correction terms, and one series, whose "All" is NA.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,30) var_wald_steps
