' Specification tests of least-squares equations: omitted and redundant
' variables, RESET, the Chow breakpoint and forecast tests, on the 80
' quarters of tests/estimation/equation_tests_reference.py, which gives
' (numpy, scipy, statsmodels):
'   omitted Z on Y C X:   F 5.92099 (prob 0.017280), LR 5.92663 (0.014914)
'   RESET 2 on Y C X:     F 0.66899 (0.515214), LR 1.39615 (0.497541)
'   RESET 1 on Y C X:     F 0.000118 (0.991367), LR 0.000122 (0.991171)
'   Chow 1985Q1 1990Q1:   F 3.15866 (0.018745), LR 12.6108 (0.013343)
'   Chow forecast 1995Q1: F 0.69858 (0.811140), LR 17.2662 (0.635627)
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,20) tests_steps
