' Least squares from the command line: EQUATION declarations with LS, TSLS,
' GMM and NLS estimate into the coefficient vector C (shown here through
' scalars), with weights and instruments; the errors of bad specifications
' and data, each reported while the run goes on under RUN's error limit.
' The data: x = 1..5 and y = x^2, so y on a constant and x has
' b = Sxy / Sxx = 60 / 10 = 6 and a = 11 - 3 b = -7.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,20) least_squares_steps
