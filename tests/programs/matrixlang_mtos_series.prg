' MTOS takes a matrix or vector: a series given as its source is refused.
' exit status 1
workfile w u 5
series x = 1
mtos(x, v)
statusline never shown
