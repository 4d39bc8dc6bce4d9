workfile q 1990:1 1991:4
series gdp = 100 + @trend
gdp.label(d) gross domestic product
series inv = 2*@trend
tsdsave macro

' FETCH of a TSDSAVE file gives its values and its description; DB opens
' the file as a database of its own, named after it
delete gdp inv
fetch(d=macro.tsd) gdp
show gdp
db macro.tsd
fetch macro::inv
show inv

' STORE appends a block and, in a program, merges a series into the block
' of its name (the stored values stay where the series is NA); TSDFETCH
' reads both back
series cons = @trend / 4
store(d=macro.tsd) cons
gdp = 2*gdp
smpl 1991:1 1991:4
gdp = na
smpl @all
store(d=macro.tsd) gdp
delete cons gdp
tsdfetch macro.tsd
show cons
show gdp

' RENAME, COPY and DELETE of records rewrite the file: the file holds
' INVESTMENT, GDP and INV2 afterwards
rename macro::inv investment
copy macro::investment macro::inv2
delete macro::cons
delete inv cons gdp
tsdfetch macro.tsd
show inv2
show investment
fetch macro::cons
fetch macro::inv

' T=A names a TSD file; DBCOPY, DBRENAME and DBDELETE work on the file
dbcopy macro.tsd copy.tsd
dbrename copy.tsd kept
delete investment
fetch(d=kept, t=a) investment
show investment
dbdelete kept.tsd
fetch(d=kept.tsd) investment

' a TSD file holds series of at most 16 characters only
matrix(2,2) m
store(d=macro.tsd) m
series a_seventeen_chars = 1
store(d=macro.tsd) a_seventeen_chars

' a damaged block stops the file with the TSD reader's error
fetch(d=damaged.tsd) cpi
store(d=damaged.tsd) inv2
fetch(d=weekend.tsd) days

' the other foreign database formats are refused
fetch(d=macro.prn) gdp
