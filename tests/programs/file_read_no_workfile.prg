' READ moves series into the active workfile: without one, error 20.
' exit status 1
read data.txt x y
