' Lags, difference orders, argument lists and observation numbers that are
' malformed: each is refused with the error that names the fault, and
' nothing is computed. RUN(V,20) lets the program go on.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,20) malformed
