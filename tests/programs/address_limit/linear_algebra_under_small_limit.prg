' Linear algebra under an address-space limit of about 1 GB ends, and with
' the right numbers: the BLAS library is its single-threaded build, which
' starts no worker threads that would wait for ever for memory they cannot
' get. The matrix is [2 1; 1 3]: determinant 5, inverse [3 -1; -1 2] / 5.
' address limit 1000000
create u 5
matrix(2,2) m
m.fill 2, 1, 1, 3
matrix mi = @inverse(m)
show mi
scalar dm = @det(m)
show dm
