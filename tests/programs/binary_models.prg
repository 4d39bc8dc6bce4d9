' Binary models: the LOGIT, PROBIT and BINARY commands, a constant-only
' model whose log likelihood is the restricted one, a dependent value of 0.5
' left out of the sample, and regressors that predict the response
' perfectly (error 619).
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,20) binary_steps
