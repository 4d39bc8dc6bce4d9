' Functions of matrices cell by cell and the random fill statements. The
' program runs fill_words.prg, which goes on after each error.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,100) fill_words
