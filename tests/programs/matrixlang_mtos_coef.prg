' MTOS into the coefficient vector C: no conversion exists to that kind.
' exit status 1
workfile w u 5
vector(5) v
mtos(v, c)
statusline never shown
