' RENAME onto the name of an existing object is refused: error 8.
' exit status 1
create u 5
series x = 1
series y = 2
rename x y
statusline never shown
