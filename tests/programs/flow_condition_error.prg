' An error in the condition of a block line (IF, WHILE, FOR, and the test at
' NEXT) is reported and counted once; the run then goes on as if the
' condition were false: to the ELSE part, or past ENDIF, WEND or NEXT.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
create u 5
run(v,20) condition_steps
