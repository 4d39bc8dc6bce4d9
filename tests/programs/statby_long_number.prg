' STATBY with a quantile text over 16 characters: refused with a clear error.
' exit status 1
create u 4
series x = @trend
series g = @mod(@trend, 2)
x.statby(quant=0.25000000000000000001) g
