' Number literals beyond the range of a double overflow (error 60), in
' scalar, program-variable, series and sample expressions alike, as a
' result beyond the range does; a literal below the range is 0.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,20) literal_overflow_steps
