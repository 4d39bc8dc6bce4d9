' A lagged series in the list: error 629.
' exit status 1
create u 4
series x = 1
write out.txt x
read out.txt x(-1)
