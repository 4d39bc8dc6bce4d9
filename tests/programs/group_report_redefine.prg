' A group whose DTABLE view gave it report settings: GROUP redefines it
' (its window shows the report of the new members), the group goes into a
' database with its settings as one object (G=T) and as its definition
' (G=L) and comes back, and the workfile holding it saves and reopens with
' the same report.
create rpt q 1990:3 1991:4
series gdp = 100 + @trend
series rate = @trend / 8
series cpi = 50 + @trend
group g gdp rate
g.dtable
group g rate cpi

dbcreate rdb
store(g=t) g
delete g
fetch(g=b) g
store(g=l) g
delete g
fetch(g=l) g

save
close rpt
load rpt
g.dtable
