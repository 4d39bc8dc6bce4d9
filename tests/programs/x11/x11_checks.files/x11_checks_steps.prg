create m 1980:01 2001:12
series x = 100 + @trend
' A value of 1e-15: badly scaled (1116); 0 under additive adjustment is no such value.
smpl 1990:01 1993:12
x(121) = 1e-15
x.x11(m) xsa
x(121) = 0
x.x11(m) xsa
x.x11(a) xsa
x(121) = 100
' Sliding spans with 107 months and with 30 months: 238 (before 289).
smpl 1990:01 1998:11
x.x11(m, s) xsa
smpl 1990:01 1992:06
x.x11(m, s) xsa
' 35 months: 289; 36 run.
smpl 1990:01 1992:11
x.x11(m) xsa
smpl 1990:01 1992:12
x.x11(m) xsa
' R reads the tables of that run into another series, without running.
series rsa = 5
x.x11(m, r) rsa
scalar read = @elem(rsa, "1990:01")
show read
' 241 months: 236.
smpl 1980:01 2000:01
x.x11(m) xsa
' Holidays with additive adjustment: 237.
smpl 1990:01 1993:12
x.x11(a, h) xsa
' W writes the input files and stops: the output keeps its values.
create m 1990:01 1992:12
series z = 1 + @trend
series zsa = 5
z.x11(m, w) zsa
scalar kept = @max(zsa) = 5 and @min(zsa) = 5
show kept
' Quarterly data with trading days: 291.
create q 1990:1 1999:4
series y = 10 + @trend
y.x11(m, t) ysa
