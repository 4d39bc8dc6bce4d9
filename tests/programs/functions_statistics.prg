' Statistics of series and matrices, data members, and the run-time values
' of the command language. The program runs statistic_words.prg, which goes
' on after each error.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,100) statistic_words
