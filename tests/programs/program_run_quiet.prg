' RUN in quiet mode (Q): no line shows as it runs, and neither does the
' status line; the error that stops the program still shows.
' exit status 1
cd ../../work
run(q) quiet
