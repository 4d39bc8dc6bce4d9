' Without "entry.dll" in the library's folder the run stops with error 9
' naming it, before any input file is written (no goldens: the temporary
' folder holds only empty folders).
' tramo without ENTRY.DLL
' exit status 1
create m 1990:01 1993:12
series x = @trend
x.tramoseats
