' READ with REPORT writes its report into the READ.LOG text window, which
' a headless run prints line by line; DEBUG adds a line for every item, and
' DROPSTRINGS a line for every text it drops. The files are beside the
' program, so the data folder moves there first.
cd ../../work
create u 2

' Two series named by the file's first line; blanks delimit.
read(t=txt,report) rep.txt 2
= a(1)
= b(2)

read(t=txt,debug) rep.txt 2

' A dropped text takes no place: x's line gives 4 to A.
read(t=txt,report,dropstrings) rep.txt a b
= a(2)

' Commas delimit; a file without names, series given. NOREPORT after
' REPORT shows nothing.
read(t=csv,report,label=0) plain.csv p q
read(t=csv,report,noreport) plain.csv p q
= q(2)
