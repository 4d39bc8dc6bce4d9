' A program file that is a pipe is read to its end: this one runs the same
' from the file and through a pipe (the test program.program_from_pipe_piped
' feeds it on standard input). The unknown last word shows that nothing was
' lost: it stops the run with status 1.
' exit status 1
create p a 2000 2001
scalar s = 2
show s
xyz
