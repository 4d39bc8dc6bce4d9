' CBOC: the service found no data; its status file's first line joins the
' FTP error, and the whole file (two lines) is shown.
' exit status 1
create a 1990 2000
cboc(w=secret, d=MISSING) gdp
