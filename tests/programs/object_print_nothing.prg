' PRINT and FREEZE of a procedure that leaves nothing to show (MAKERESID
' makes its series) run it, print nothing and freeze nothing, with no error;
' a sample, like a scalar, has no view: printing or freezing it answers that
' the word is no view of it.
' exit status 1: the refusals are reported, the run going on
cd ../../work
run(v,10) object_print_nothing_steps
