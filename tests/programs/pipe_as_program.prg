' RUN takes regular files only: R.PRG is a named pipe with no writer (made by
' the test before the run), refused without being opened, where opening it
' would wait for a writer for ever.
' named pipes r.prg
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,10) pipe_steps
