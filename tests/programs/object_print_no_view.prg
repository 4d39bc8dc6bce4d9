' PRINT of an object whose view this version cannot build (a scalar has
' no view to print): error 400.
' exit status 1
create u 10
scalar s = 1
print(l) s
statusline never shown
