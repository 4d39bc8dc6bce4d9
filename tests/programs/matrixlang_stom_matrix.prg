' STOM takes a series: a matrix given as its source is refused.
' exit status 1
workfile w u 5
matrix(5,1) m
stom(m, x)
statusline never shown
