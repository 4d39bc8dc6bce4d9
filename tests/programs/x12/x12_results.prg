' The results of X12 runs through the stand-in program (tests/x12_stub),
' and the errors of the procedure, each reported while the run goes on.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,40) x12_results_steps
