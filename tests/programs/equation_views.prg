' The view and procedure words of an equation reach their views. An
' equation that holds no estimates reports error 53 for the estimation
' output (the default view) and its covariance and shows the
' representations instead; procedures that need estimates report error 53;
' words of the later views report that they are not available; a word of
' no view is error 187.
cd ../../work
run(v,30) equation_view_steps
