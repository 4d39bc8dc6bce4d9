' A graph of a name that does not exist draws nothing; the error stops the
' run.
' exit status 1
create u 1 10
series x = @trend
line x nothere
statusline never shown
