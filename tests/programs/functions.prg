' The numeric function words of the command language: a table of calls of
' every arity, the edge cases of their arguments and the errors they raise.
' The program runs function_words.prg, which goes on after each error.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,100) function_words
