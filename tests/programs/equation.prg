' The equation object: EQUATION declares it, an estimation word stores the
' specification, sample, method and options (the estimators of this build
' answer that they are not available, so each estimation line reports error
' 400 and the run goes on under RUN's error limit), COPY and the COPY
' procedure copy it, and the workfile saves and loads it with all of that.
cd ../../work
run(v,20) equation_steps
