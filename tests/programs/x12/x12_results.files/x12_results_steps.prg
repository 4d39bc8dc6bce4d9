create m 1990:01 1993:12
series x = 100 + @trend

' SAVE of four tables and a spectrum. The stand-in writes D10 = the month,
' D11 = the value less the month, D12 = the value, D13 = 0.5, and for SP1 the
' frequency i / 120 and the value i * i in row i + 1.
x.x12(save="d10 d11 d12 d13 sp1")
scalar sf = @elem(x_sf, "1990:03")
scalar sa = @elem(x_sa, "1991:01")
scalar tc = @elem(x_tc, "1993:12")
scalar ir = @elem(x_ir, "1992:06")
show sf
show sa
show tc
show ir
scalar rows = @rows(x_sp1) * 100 + @columns(x_sp1)
scalar f61 = x_sp1(61, 1)
scalar s61 = x_sp1(61, 2)
show rows
show f61
show s61
x_sp1.label
x_sa.label

' Forecasts (F) of D10 on data that end two months before the workfile:
' the two that fit are stored, November and December 1993.
series y = x
smpl 1993:11 1993:12
y = na
smpl @all
y.x12(save="d10", f)
scalar nov = @elem(y_sf, "1993:11")
scalar dec = @elem(y_sf, "1993:12")
show nov
show dec

' A table the program did not write leaves no old values behind: the
' series is NA and the output text says so (the stand-in writes no table
' for a series named MISS...).
series missx = x
series missx_sa = 1
missx.x12(save="d11")
scalar left = @sum(missx_sa)
show left

' A base name of 25 characters is cut to 20.
x.x12(save="d11") abcdefghijklmnopqrstuvwxy
scalar cut = @elem(abcdefghijklmnopqrst_sa, "1990:01")
show cut

' Option errors: D11 twice, the output naming the series itself, an
' ARIMA model with automatic selection, sliding spans with history, a
' table word that is not letters and digits.
x.x12(save="d11 d11")
series a_sa = x
a_sa.x12(save="d11") a
x.x12(amdl=f, arima="(0 1 1)(0 1 1)")
x.x12(ss, h)
x.x12(save="d11/../../x")

' Data errors: an NA inside the sample, a zero with the multiplicative mode
' (the additive mode runs), 35 monthly observations.
series holed = x
smpl 1991:05 1991:05
holed = na
smpl @all
holed.x12
series zero = x - 100
zero.x12
zero.x12(mode=a)
smpl 1990:01 1992:11
x.x12
smpl @all

' Result errors: a table one record short, a matrix of another shape where
' the spectrum goes, a series there.
series shortx = x
shortx.x12(save="d11")
matrix(3, 3) z_sp1
series z = x
z.x12(save="sp1")
series w_sp1 = 1
series w = x
w.x12(save="sp1")

' The error file's third line begins "ERROR:": the text is shown and the
' run fails with 1101; without an error file the console log is shown.
series errx = x
errx.x12
series noerrx = x
noerrx.x12

' The spectrum graphs of a program run are stored as GR_ + the base name
' without its last three characters + _SP; a second run replaces the graph,
' a series of that name refuses it.
series gdp = x
series gdpx = x
gdp.x12(plotspectra)
gdpx.x12(plotspectra)
x.x12(plotspectra) y
gdp.x12(plotspectra)
show gr__sp
show gr_g_sp
show gr_y_sp
series gr_zz_sp = 1
series zzzzz = x
zzzzz.x12(plotspectra)

' The seasonal graph of the series, and of seven quarters.
x.seasplot
create q 1990:1 1991:3
series q7 = 1 + @trend
q7.seasplot

' 600 monthly observations run, 601 do not; twelve quarters run.
create m 1950:01 2000:01
series long = 1 + @trend
long.x12(save="d11")
smpl 1950:02 2000:01
long.x12(save="d11")
scalar first = @elem(long_sa, "1950:02")
show first
create q 1990:1 1992:4
series q12 = 1 + @trend
q12.x12(save="d11")
scalar last = @elem(q12_sa, "1992:4")
show last
