' TABLE sized to 0 rows: error 136.
' exit status 1
create u 5
table(2,2) t
table(0,2) t
