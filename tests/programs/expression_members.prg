' Series expressions read data members: OBJECT.@MEMBER (a matrix-like
' member by its index), a bare @-word as a member of the default equation
' (the one estimated last), and a group's element G(i) as its member series
' with the member's lag; their errors are reported and the run goes on.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,20) member_steps
