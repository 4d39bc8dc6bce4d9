' Functions of matrices cell by cell and the random fill statements. The
' program runs fill_words.prg, which goes on after each error.
cd ../../work
run(v,100) fill_words
