' STATBY with every statistic turned off: error 80 with its detail, in a program.
' exit status 1
create u 4
series x = @trend
series g = @mod(@trend, 2)
x.statby(nomean,nostd,nocount) g
