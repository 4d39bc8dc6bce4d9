' X11 of GDP extended to 2000:01, without a factor series, with trading
' days if significant and holidays always: four-digit years, td='f',
' holday='a', only table D11 (tests/data/x11/x11_extended).
create m 1990:01 2000:01
series gdp = 1000 + @trend
gdp.x11(m, q, h) gdpsa
scalar last = @elem(gdpsa, "2000:01")
show last
