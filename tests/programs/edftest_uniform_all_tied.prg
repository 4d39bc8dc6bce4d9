' A uniform test whose estimated limits take every observation leaves
' nothing to test: error 29 after adjusting the endpoints.
' exit status 1
create u 4
series y
y.fill 1, 1, 2, 2
y.edftest(type=uniform)
