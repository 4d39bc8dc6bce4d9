' RUN takes a mode (a word beginning with V or Q) or a count of errors (an
' integer) in each of its first three options: any other option is refused
' with error 1014 and runs nothing. Errors are allowed to go on here, so each
' refused line shows.
' exit status 1: errors are reported on the way
cd ../../work
run(v,10) refused_runs
