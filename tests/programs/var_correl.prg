' Residual cross-correlations of a VAR (CORREL) as tables, checked against
' var_correl.files/correl_reference.py: by variable and by lag, a negative
' lag count used as its size, lag 0 alone without the standard-error line,
' the saved matrix and its remark, a taken name, an illegal name (error
' 17 after computing), and the graph form: a page of K x K spike panels.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,30) var_correl_steps
