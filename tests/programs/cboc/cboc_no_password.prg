' CBOC in a program without the service password: the identification
' dialog cannot be shown, so the command is incomplete.
' exit status 1
create a 1990 2000
cboc gdp
