' A constant series has no automatic kernel bandwidth: error 74 ends the run.
' exit status 1
create u 5
series y = 3
' With a bandwidth given it has a density.
y.kdensity(b=1)
y.kdensity
