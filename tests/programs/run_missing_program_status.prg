' RUN(V, 5) of a program that does not exist: the error is reported and the
' run goes on past it, but the headless run still ends with a failing status.
' exit status 1
run(v,5) /nonexistent/nosuch.prg
statusline after the missing program
