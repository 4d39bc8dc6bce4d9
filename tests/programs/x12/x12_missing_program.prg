' Without "X12A.EXE" in the X12 folder the run stops with error 9 naming
' the program's full path, after the specification and data files were
' written (both are left in the temporary folder; the specification is
' compared with tests/data/x12/x12_missing_program).
' x12 folder empty
' exit status 1
create m 1990:01 1992:12
series x = 100 + @trend
x.x12
