' Groups in a database by the group storage mode: G=T stores the group
' with its series as one object, G=L its definition alone, G=S both side
' by side; FETCH(G=B) brings group and series back, FETCH(G=L) only the
' group, FETCH(G=D) only its series. A program never shows the dialog.
workfile q 1990:1 1990:4
series x = @trend
series y = 10*@trend
group g x y

' one object that carries X and Y with it
dbcreate gdb
store(g=t) g
delete x y g
fetch(g=b) g
show g

' the definition alone finds the workfile's own series
store(g=l) g
x = 0
fetch(g=l) g
show g

' definition and series side by side: the series alone come back
store(g=s) g
delete x y g
fetch(g=d) g
show x
show y
