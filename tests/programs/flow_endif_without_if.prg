' An ENDIF that no IF opened is refused when the program is compiled,
' before any line runs.
' exit status 1
statusline never
endif
