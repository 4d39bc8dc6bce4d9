' The checks of X11 against its options and data, each reported while the
' run goes on, and the W (write only) and R (read only) steps.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,20) x11_checks_steps
