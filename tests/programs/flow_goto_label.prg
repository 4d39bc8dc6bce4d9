' GOTO followed by a label is no statement: error 169 names the word GOTO.
' exit status 1
statusline before
goto there
statusline never
