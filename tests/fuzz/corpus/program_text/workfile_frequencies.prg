' CREATE and WORKFILE make a workfile of every frequency: the window of each
' opens and shows its range; WORKFILE with the name of an open workfile
' makes that one current again.

' CREATE with a frequency letter and a range, one line per frequency.
create wa a 1990 1999
create ws s 1990:1 1994:2
create wq q 1990:1 1991:4
create wm m 1990:1 1990:12
create ww w 1/3/2000 1/31/2000
create wd d 1/3/2000 1/14/2000
create w7 7 1/3/2000 1/14/2000
create wu u 25

' WF, the short form of WORKFILE, creates a workfile that is not open.
wf fa a 2001 2002
workfile fq q 2001:1 2001:2
wf fu u 3 9

' A declaration lands in the current workfile; WORKFILE switches back and
' forth, and the value declared in one is not in the other.
wf wa
scalar x = 1
wf fu
scalar x = 2
wf wa
show x
wf fu
show x
