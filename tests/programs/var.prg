' The VAR object from the command line: declaration and its defaults, the
' LS procedure with its lag texts and their errors, the estimates table,
' representations, residual covariance, the residual graphs, the endogenous
' spreadsheet, AR roots as a table and a graph, members and their errors,
' MAKERESID, the error-correction estimation, and the views and procedures
' that answer not available; the run goes on under RUN's error limit.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,30) var_steps
