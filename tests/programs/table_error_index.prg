' A cell index below 1 is error 132, naming the index as written and the table.
' exit status 1
create u 5
table(2,2) t
t(0, 1) = 1
