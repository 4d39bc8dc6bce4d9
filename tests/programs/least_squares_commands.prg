' Least squares from the command line: LS, a named equation, weights, TSLS,
' NLS and GMM with their output tables; White and Newey-West covariances; a
' lag that drops observations; the data members after an estimation; the
' errors of bad specifications; the view and procedure words. The data has
' residuals (no exact fit), and every number was computed apart from the
' program. Errors do not stop the run (RUN's error limit).
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,40) least_squares_steps
