' LINEFIT saving into a name that holds a matrix: error 83, nothing written.
' exit status 1
create u 5
series x = @trend
series y = @trend^2
group g x y
matrix(2,2) mm
g.linefit(s=mm)
