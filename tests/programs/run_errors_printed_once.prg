' A program run with a maximum of errors above 1 logs each error and goes on;
' the error that stops it (error 20, which always stops) is logged and shown,
' and printed once, as every error before it.
' exit status 1: errors are reported on the way
cd ../../work
run(v,5) errors_then_stop
