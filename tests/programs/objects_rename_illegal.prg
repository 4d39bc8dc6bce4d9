' RENAME to a name that cannot be a name is error 17.
' exit status 1
create u 5
series x = 1
rename x 1y
statusline never shown
