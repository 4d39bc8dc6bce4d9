' The extras of a VEC from the command line: MAKECOINT makes the relation
' series COINTEQ01, 02 and, again, 03, 04 and a named group of them;
' COINTGRAPH draws the relations; both refuse a VAR without them. Then the
' five-model summary of the Johansen test of a group.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,30) vec_extras_steps
