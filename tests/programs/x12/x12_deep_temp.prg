' A temporary folder of more than four levels is refused with error 1129
' before any file is written.
' x12 temp deep
' exit status 1
create m 1990:01 1992:12
series x = 100 + @trend
x.x12
