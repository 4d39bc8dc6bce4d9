' The member C: error 630.
' exit status 1
create u 4
write out.txt resid
read out.txt c
