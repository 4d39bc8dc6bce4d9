' More than 10000 grid points in a program: the options are invalid, error
' 80 with the view's detail text, after the message on the status line.
' exit status 1
create u 5
series y = @trend
y.kdensity(20000)
