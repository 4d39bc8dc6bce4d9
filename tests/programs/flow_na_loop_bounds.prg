' A FOR whose start, end or step is NA is refused and its body never runs; a
' counter set to NA in the body stops the loop at its NEXT. Errors are allowed
' to go on here, so each loop shows where the flow goes after the error.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,10) na_loop_steps
