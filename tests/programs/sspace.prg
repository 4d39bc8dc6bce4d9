' The state space object from the command line: declaration, APPEND and
' ADD, members without estimates, the analysis of the specification and its
' messages, the views and procedures that refuse or are not built yet,
' copies, and the record saved and read back; the run goes on under RUN's
' error limit.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,30) sspace_steps
