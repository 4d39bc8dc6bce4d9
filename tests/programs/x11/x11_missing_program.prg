' Without "X11SS.EXE" in the X11 folder the run stops with error 9 naming
' the program's path, after the input files were written; the failed run
' removes its folder with them.
' x11 folder empty
' exit status 1
create m 1990:01 1992:12
series x = 100 + @trend
x.x11(m)
