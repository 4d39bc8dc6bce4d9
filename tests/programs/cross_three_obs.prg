' CROSS over three common observations: fewer than two lags remain, error 29.
' exit status 1
create u 3
series x
series y
x.fill 1, 2, 4
y.fill 2, 1, 3
group g x y
g.cross(5)
