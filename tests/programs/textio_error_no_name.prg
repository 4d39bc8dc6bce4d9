' READ without a file name in a program: error 142.
' exit status 1
create u 4
read
