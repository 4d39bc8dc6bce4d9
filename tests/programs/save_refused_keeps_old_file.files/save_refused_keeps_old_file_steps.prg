workfile first a 2000 2003
series x = @trend
save first
series y = x * 2
save study.dat
save
close first
open first
show y
