' The equation view commands (FORECAST, FIT, WALD, CHOW, AUTO, WHITE, ...)
' work on the workfile's default equation: none before an estimation, then
' the equation estimated last, untitled or named.
' exit status 1: the errors without an equation are reported, the run goes on
cd ../../work
run(v,30) default_equation_steps
