' Expressions in group lists that cannot become formula series, each error
' followed by what it left behind; RUN(V,20) lets the program go on.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,20) formulaerrs
