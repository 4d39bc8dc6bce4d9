' The sample and option checks of the TRAMO/SEATS procedure, each reported
' while the program goes on; the runs that pass the checks go through the
' stand-in library (tests/tramo_stub).
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,40) tramo_checks_steps
