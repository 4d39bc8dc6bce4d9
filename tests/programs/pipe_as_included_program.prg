' INCLUDE takes regular files only: Q.PRG is a named pipe with no writer
' (made by the test before the run), refused without being opened when the
' program is read, so nothing of the program runs.
' named pipes q.prg
' exit status 1
statusline never
include q.prg
