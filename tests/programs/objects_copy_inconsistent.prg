' A destination pattern without the source's wildcard cannot take what
' the wildcard matched: error 828.
' exit status 1
create u 5
series a1 = 1
copy a* b
statusline never shown
