' STORE(G=T) of a group without members, as one object, is refused.
' exit status 1
workfile a 2000 2003
group g
dbcreate groups
store(g=t) g
