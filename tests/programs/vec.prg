' VEC estimation from the command line: the EC procedure with its trend
' cases, the estimates table with the relations and the error-correction
' block, the representations, a restricted VEC whose restriction only
' normalizes, restrictions on a relation beyond the rank, and a rank as
' large as the number of series, which leaves the VEC as it was; the VEC's
' stability check, and "?" among the options, which a program refuses.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,30) vec_steps
