' The unit root view of a series: the header lines of the six tests, the
' p-value note with I1=, the refused options (the run goes on under RUN's
' error limit) and SAVE= into a matrix.
' exit status 1: the refused options are reported on the way
cd ../../work
run(v,20) unit_root_steps
