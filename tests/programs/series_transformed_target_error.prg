' A transformed left side that GENR cannot invert reaches GENR and gets its
' error 426; d(y) is y - y(-1), so y appears twice on the left.
' exit status 1
create u 3
series x = @trend + 1
series y
d(y) = x
