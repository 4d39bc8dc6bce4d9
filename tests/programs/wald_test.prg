' The Wald test of coefficient restrictions on an equation (WALD): linear
' restrictions with the F and chi-square rows, chained restrictions, @COEF
' references, a nonlinear restriction by the delta method, a function the
' symbolic layer cannot differentiate (numeric derivative in its cell), a
' series in a restriction (the first observation of the current sample in
' a program), and the errors. Expected values: tests/estimation/wald_reference.py.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,30) wald_steps
