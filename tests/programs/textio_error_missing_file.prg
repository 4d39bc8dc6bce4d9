' READ of a file that is not there: error 9, naming the file as the system
' looks for it.
' exit status 1
create u 4
read /nonexistent/data.csv x
