' RUN with a maximum number of errors: the program goes on after an error
' until the count is reached, then stops (with RUN(V,3), at the third).
' exit status 1
cd ../../work
run(v,3) errs
