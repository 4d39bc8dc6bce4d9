' X11 with five options keeps all five and runs as SEAS with X after them:
' M, H, T, Q and S give a multiplicative run with holidays and trading
' days (T, always, over Q, if significant) and sliding spans, the fifth
' option (tests/data/x11/x11_five_options).
create m 1990:01 1999:12
series gdp = 1000 + @trend
gdp.x11(m, h, t, q, s) gdpsa
scalar first = @elem(gdpsa, "1990:01")
show first
