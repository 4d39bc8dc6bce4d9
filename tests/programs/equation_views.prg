' The view and procedure words of an equation reach their views: the
' estimation output, the representations, the covariance, the residual
' table and graphs, and the procedures; an equation without estimates
' reports error 53 where a view needs them; words of the later views
' report that they are not available; a word of no view is error 187.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,30) equation_view_steps
