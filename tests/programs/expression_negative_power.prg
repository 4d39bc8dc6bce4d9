' A negative number to a power that is no whole number: in a scalar
' expression error 471; in a series expression NA at those observations
' and the same error with " - Missing data generated". Whole powers of a
' negative number are computed.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
create u 4
run(v,20) power_steps
