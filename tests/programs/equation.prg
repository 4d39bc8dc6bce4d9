' The equation object: EQUATION declares it, an estimation word stores the
' specification, sample, method and options (least squares, NLS, TSLS and
' the censored model estimate; the binary and count models refuse these data
' and the run goes on under RUN's error limit), COPY and the COPY
' procedure copy it, and the workfile saves and loads it with all of that.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,20) equation_steps
