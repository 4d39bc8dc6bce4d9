' GOTO alone ends the program as STOP does.
statusline before
goto
statusline never
