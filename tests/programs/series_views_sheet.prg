' The SHEET options of a series keep its spreadsheet layout in the series:
' S lists only the observations of the sample, N hides the label rows, A and
' L bring both back. The choice is saved with the workfile and comes back
' with it.

create keptsheet a 1990 1995
series x = @trend
smpl 1991 1993

' S and N: the sample's three years, no label rows.
x.sheet(s,n)

' Saved, closed and loaded again: the layout stays.
save
close keptsheet
load keptsheet
show x

' A and L: every observation and the label rows again.
x.sheet(a,l)
