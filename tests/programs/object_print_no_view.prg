' PRINT of an object whose view this version cannot build: error 400.
' exit status 1
create u 10
matrix(2,2) m
print(l) m
statusline never shown
