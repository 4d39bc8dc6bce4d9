' RUN by name: the program (".prg" added, found in the data folder) runs
' with the rest of the line as %0, %1, ...; it takes the place of the
' running program, whose variables it keeps and whose later lines never run.
' In verbose mode (V) each line shows as it runs.
cd ../../work
!x = 7
run(v) child a bb ccc
statusline not reached
