' SHOW without names cannot ask for them in a program: error 80.
' exit status 1
create u 10
show
statusline never shown
