' The system matrices, the Wald test, the signal group and the state tables of a
' state space object, and the errors they give.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,30) sspace_tables_steps
