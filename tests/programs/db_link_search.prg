' qxdb Search=1
' qxdb DefDB=1
' qxdb macro,MACRO,T,,,,
' With the registry's automatic search on, a name the workfile lacks is
' looked for in the databases of the search list and then, as DefDB=1
' says, in the default database: a formula and a group link MACRO::GDP
' although the default database OWN holds a GDP too, a name that only OWN
' holds links OWN's, and a name that no database holds raises 182 after
' the search.
' exit status 1
workfile a 1990 1993
series gdp = 10 * @trend + 1
dbcreate macro
store gdp
series gdp = 100 + @trend
series cpi = 5 + @trend
dbcreate own
store gdp cpi
delete gdp cpi

' MACRO's GDP is 1, 11, 21, 31; OWN's CPI is 5, 6, 7, 8
series z = gdp * 2
group g gdp cpi
show g
show z
series w = nowhere + 1
