' Sized declarations whose sizes no object can take are refused before the
' name is made: nothing is announced and no object is left in the workfile.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,20) bad_size_steps
