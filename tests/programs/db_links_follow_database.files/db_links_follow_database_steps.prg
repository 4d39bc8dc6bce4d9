cd ../home/Documents
workfile w a 1990 1992
series gdp = @trend
dbcreate mydb
store gdp
dbcreate other
series gdp = 100 + @trend
store gdp
delete gdp
series x = 1
group g x mydb::gdp
series t1 = mydb::gdp
show t1
dbcopy other mydb
series t2 = mydb::gdp
show t2
show g
dbrename mydb moved
show g
series t3 = mydb::gdp
dbrename moved mydb
show g
save wg
close wg
dbrename mydb moved
open wg
show g
save wg
close wg
dbrename moved mydb
open wg
show g
dbdelete mydb
show g
series t4 = mydb::gdp
