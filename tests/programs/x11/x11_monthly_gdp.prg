' X11 of a monthly series GDP over 1990:01 to 1999:12 through the stand-in
' program (tests/x11_stub), with a factor series. The control, input and
' data files are compared byte for byte with tests/data/x11/x11_monthly_gdp
' (two-digit years before 2000, the option namelist, tables D10 and D11).
' The stand-in's D10 is 1 + p / 100 for a month p, its year-ahead factors
' 2 + p / 100, its D11 the series plus 1000: the factors of the year after
' the sample repeat to the workfile's end.
create m 1990:01 2001:12
series gdp = 1000 + @trend + 10 * (@month = 7)
smpl 1990:01 1999:12
gdp.x11(m) gdpsa gdpsf
smpl @all
scalar july = @elem(gdpsf, "1990:07")
show july
scalar ahead = @elem(gdpsf, "2000:07") = 2.07 and @elem(gdpsf, "2001:07") = 2.07 and @elem(gdpsf, "2001:06") = 2.06
show ahead
scalar first = @elem(gdpsa, "1990:01")
show first
scalar after = @isna(@elem(gdpsa, "2000:01"))
show after
