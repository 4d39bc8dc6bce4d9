' The string and date functions of the command language over a table of
' cases: empty strings, counts and positions past the end, Windows-1252
' letters, and the errors of arguments of the wrong kind. The program runs
' string_words.prg, which goes on after each error.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,100) string_words
