' A vector of 2^31 - 1 cells (16 GiB) under an address-space limit of about
' 3.8 GB: error 4 before the object is made or announced, and the run ends
' (the libraries beside the engine still find room for their threads).
' exit status 1
create u 10
vector(2147483647) big
