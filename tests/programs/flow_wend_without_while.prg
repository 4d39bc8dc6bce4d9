' A WEND that no WHILE opened is refused when the program is compiled.
' exit status 1
statusline never
!n = 1
wend
