' The residual tests of a VAR: portmanteau (QSTATS), serial correlation LM
' (ARLM), normality (JBERA) under four factorisations and White's test
' (WHITE) without and with cross terms, checked against
' var_residual_tests.files/residual_tests_reference.py (statsmodels'
' whiteness and normality tests of the same VAR); the portmanteau lag
' check (error 1110), an unestimated VAR (635), the saved matrices with
' their remarks and a taken save name (8).
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,30) var_residual_steps
