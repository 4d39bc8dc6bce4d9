' The views and procedures of a likelihood object: the estimation output,
' the covariance, the derivative check, the gradient summary, sheet and
' graphs, MAKEGRADS, UPDATECOEF and WALD, before and after estimation, with
' numbers checked against hand computation (logl_views.files/
' logl_views_reference.py); the run goes on under RUN's error limit.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,40) logl_views_steps
