' A product beyond 1e150 overflows; a sum of the same size does not.
' exit status 1
= 1e100 + 1e100
= 1e100 * 1e100
statusline never shown
