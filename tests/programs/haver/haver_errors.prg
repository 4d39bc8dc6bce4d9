' The errors of HFETCH and HCONVERT: each is reported and the run goes on.
' exit status 1
cd ../../work
run(v,20) haver_errors_steps
