' A database with a read password refuses a fetch without it, in a
' program with an error that names the file instead of asking.
' exit status 1
workfile q 1990:1 1990:4
series y = 2
dbcreate other
store y
dbpassword(r) other secret
dbcreate first
fetch other::y
statusline never shown
