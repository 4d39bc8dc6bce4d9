' OPEN and CLOSE of workfiles in a program: OPEN loads a workfile file of
' the data folder by its name, and CLOSE closes open workfiles by name.

' Two workfiles are saved in the data folder, the second under a name with
' a blank, and both are closed by one CLOSE.
create first a 2000 2005
scalar x = 1
save
create second u 10
scalar x = 2
save "second copy"
close first.wf1 "second copy.wf1"

' OPEN takes the name without its extension and in any letter case, and a
' name with a blank in double quotes; the last workfile opened is current.
open first
open "Second Copy"
show x

' Closing the current workfile makes the one opened before it current.
close "second copy.wf1"
show x

' A name whose extension is not a workfile's, an object without a window
' and a name that nothing has close nothing.
close first.txt x nothing
show x
