' Gamma data touching 0: error 612 names the observation.
' exit status 1
create u 4
series y
y.fill 2, 0, 3, 5
y.edftest(type=gamma)
