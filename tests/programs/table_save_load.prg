' A user table saved with its workfile comes back from the file with its
' texts, numbers, formats, rules and widths.

create kept u 5
table(3,2) t
t(1,1) = "Heading of the table"
t(2,1) = "a"
t(2,2) = 2.5
setcell(t, 3, 2, -1.25, 2, "r")
setline(t, 4)
setcolwidth(t, 1, 22)
show t
save
close kept
load kept
show t
