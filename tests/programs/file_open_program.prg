' OPEN of a program file that exists: OPEN finds the file (here this
' program, in the folder it was started in, two levels up and into "work"
' from the data folder), but program windows are not part of this version.
' exit status 1
cd ../../work
open file_open_program.prg
