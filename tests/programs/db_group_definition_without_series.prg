' A group definition fetched without its series: the group cannot be made
' from members the workfile does not have.
' exit status 1
workfile q 1990:1 1990:4
series x = @trend
group g x
dbcreate gdb
store(g=l) g
delete x g
fetch(g=l) g
statusline never shown
