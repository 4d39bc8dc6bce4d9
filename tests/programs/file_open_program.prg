' OPEN of a program file that exists: OPEN finds the file (here this
' program, in the folder it was started in, two levels up and into "work"
' from the data folder) and shows it in a program window; without a
' display the window's editor prints nothing, and the run goes on.
cd ../../work
open file_open_program.prg
statusline opened
