' A negative column skip: error 267.
' exit status 1
create u 4
write out.txt resid
read(skipcol=-1) out.txt x
