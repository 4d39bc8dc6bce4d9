' SETCELL with a justification that is not R, L or C: error 109.
' exit status 1
create u 5
table(2,2) t
setcell(t, 1, 1, 1, "q")
