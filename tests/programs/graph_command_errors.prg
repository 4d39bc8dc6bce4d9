' A graph of 1000 series draws the first 30, the most one graph draws; one
' graph per series makes a page of at most 900 members. A graph over an
' empty sample has nothing to draw and is refused, and the run stops there.
' exit status 1
create u 1 40
matrix(40,1000) m = 1
mtos(m, big)
line big
line(m) big
series z = @trend
smpl if z > 100
bar z
statusline never shown
