' The DTABLE view of a group: its report with the quarters of each year and
' the annual averages beside them. The settings the report made stay with
' the group when the workfile is saved and loaded again, and the report
' comes back the same. Weekly data have no report.

create rpt q 1990:3 1991:4
series gdp = 100 + @trend
series rate = @trend / 8
group g gdp rate
g.dtable

save
close rpt
load rpt
g.dtable

create wk w 1/05/1994 3/30/1994
series x = @trend
group h x
h.dtable
' exit status 1
