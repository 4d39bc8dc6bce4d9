' PRINT of an object without views: a scalar shows itself on the status
' line and has no view to print, error 187 with its name.
' exit status 1
create u 10
scalar s = 1
print(l) s
statusline never shown
