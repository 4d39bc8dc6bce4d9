' CD goes from the data folder, not from the folder the program was started
' in, and the folder it reaches is where file names go from then on.

' A workfile saved in the data folder, the Documents folder of the run's
' home, and closed.
create kept a 2000 2005
scalar x = 1
save
close kept.wf1

' ".." is the home folder, which holds Documents (the folder the program
' was started in holds no such folder), so the workfile is found there.
cd ..
open Documents/kept
show x
close kept.wf1

' Back into Documents by a name in double quotes and in other letter case.
cd "DOCUMENTS"
open kept
show x
