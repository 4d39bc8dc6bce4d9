' The errors of GROUP and of group elements, each followed by what it left
' behind; RUN(V,20) lets the program go on after each error.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,20) grouperrs
