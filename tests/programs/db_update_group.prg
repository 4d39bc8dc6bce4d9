' UPDATE of a group fetches its member series again from the default
' database and replaces them without a question.
workfile a 2000 2003
series x = 1
series y = 2
group g x y
dbcreate up
store g
x = 10
y = 20
update g
show g
