' Lags, difference orders, argument lists and observation numbers that are
' malformed: each is refused with the error that names the fault, and
' nothing is computed. RUN(V,20) lets the program go on.
cd ../../work
run(v,20) malformed
