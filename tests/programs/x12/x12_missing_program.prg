' Without "X12A.EXE" in the X12 folder the run stops with error 9 naming
' the program's full path, after the specification and data files were
' written; the failed run removes its folder with them.
' x12 folder empty
' exit status 1
create m 1990:01 1992:12
series x = 100 + @trend
x.x12
