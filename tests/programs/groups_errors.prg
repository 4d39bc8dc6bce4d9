' The errors of GROUP and of group elements, each followed by what it left
' behind; RUN(V,20) lets the program go on after each error.
cd ../../work
run(v,20) grouperrs
