' A program run with a maximum of errors above 1 that runs out of memory:
' error 4 always stops the run, and it is printed once, though it is both
' logged and shown.
' exit status 1
cd ../../work
run(v,5) out_of_memory
