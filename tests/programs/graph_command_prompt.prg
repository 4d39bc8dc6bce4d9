' A graph word without a list asks for it, which a program cannot answer.
' exit status 1
create u 1 10
series x = @trend
line
statusline never shown
