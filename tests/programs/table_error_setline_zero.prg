' SETLINE at row 0: error 290.
' exit status 1
create u 5
table(2,2) t
setline(t, 0)
