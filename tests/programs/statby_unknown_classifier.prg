' STATBY by a classifier that does not exist: its name's error.
' exit status 1
create u 4
series x = @trend
x.statby nosuch
