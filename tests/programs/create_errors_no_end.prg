' A dated range without its end would need the Range dialog as well: error
' 80, also when a workfile is already open and in use.
' exit status 1
create a 1990 1999
scalar z = 3
show z
create m 1990:1
statusline never shown
