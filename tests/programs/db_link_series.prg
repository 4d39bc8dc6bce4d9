' Series linked to database objects: DB::NAME in a group, a formula and a
' view reads the stored series converted to the workfile's frequency by the
' series' own conversion method and aligned by date; DB::NAME(k) reads it k
' observations on. A workfile holding a group of links fills it again from
' the database when it is loaded; with the database gone the load reports
' it and keeps every member, the links standing as missing (NA) members.
' exit status 1
cd ../../work

' quarterly data 1990:1-1999:4: GDP is 100, 101, 102, ... (annual means
' 101.5, 105.5, ..., 137.5); FLOW is 1, 2, 3, ... and sums its quarters
' (annual sums 10, 26, ..., 154)
workfile q 1990:1 1999:4
series gdp = 100 + @trend
series flow = 1 + @trend
flow.setconvert s
dbcreate mydb
store gdp flow

' an annual workfile 1988-2001 (widened from 1990-2001: the links keep
' their values by date, a formula over a link is computed again): NA
' before 1990 and after 1999, and one year later for the lagged link
workfile a 1990 2001
series x = 1
group g x mydb::gdp mydb::gdp(-1) mydb::flow
group f log(mydb::gdp(-1))
range 1988 2001
smpl @all
show g
show f

' a formula over a link, its mean over 1990-1999, and the views of a link
series z = log(mydb::gdp)
show z
scalar m = @mean(z)
show m
show mydb::gdp
line mydb::flow

' the group's links come back from the database when the workfile is loaded
save links
close links
open links
show g

' without the database the load reports it; G keeps X and its links, NA
close links
dbdelete mydb
run(v, 5) reload_links
