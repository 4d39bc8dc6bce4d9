' The likelihood object from the command line: declaration, APPEND, the
' statement errors, ML estimation of a normal regression and of a probit
' against reference values (logl.files/logl_reference_values.py), the
' members, and the record saved and read back; the run goes on under RUN's
' error limit.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,40) logl_steps
