' CBOC: a request to the remote data service over FTP; the answer's series
' are merged into the workfile at its frequency.
create a 1990 2000
cboc(w=secret, b=1995) gdp cpi
scalar g96 = @elem(gdp, "1996")
show g96
scalar c97 = @elem(cpi, "1997")
show c97
scalar before = @isna(@elem(gdp, "1994"))
show before
