' A matrix of 100,000 x 100,000 cells cannot be made: the declaration
' fails with an error and the program stops, it does not abort.
' exit status 1
workfile w u 5
matrix(100000,100000) big
statusline never shown
