' A sample object fetched from a database into a workfile over other dates
' is set again over them from its text, as SMPL sets it there, and the
' workfile saves what LOAD reads back. A text that the workfile's dates
' cannot take fetches nothing, with the error SMPL gives.
' exit status 1
create a q 1990 1994
sample s1 1991:1 1993:4
sample s2 1990:1 1990:4
dbcreate samples
store s1 s2
' A longer quarterly range: twelve quarters selected, 1991:1 to 1993:4.
create b q 1980 2000
fetch s1
smpl s1
scalar n = @obssmpl
show n
save longer
close longer
load longer
smpl s1
scalar m = @obssmpl
show m
' The text names dates before the workfile's range.
create d q 1992 1999
fetch s2
statusline never shown
