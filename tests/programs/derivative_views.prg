' The gradient and derivative views of an equation (GRADS, DERIVS, their
' spreadsheets and graphs) and the MAKEGRADS and MAKEDERIVS procedures, at
' the equation's estimates whatever C holds; the options and methods they
' refuse.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,20) derivative_steps
