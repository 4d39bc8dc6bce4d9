' The header lines of views over the observations where a series has data.
' X has NA at both ends and at observation 4: least squares, TESTSTAT,
' EDFTEST, ONEWAY and PCOMP all describe the narrowed sample alike, as
' "Sample(adjusted): 2 9", 7 included and 1 excluded "after adjusting
' endpoints" (a narrow table wraps the line). ONEWAY with KEEPNA and the
' correlogram describe the sample as set, with its included count.
create u 10
series x = @trend
x(1) = na
x(4) = na
x(10) = na
equation eq.ls x c
show eq
x.teststat(mean=1)
x.edftest
x.oneway(noa,nocum)
series y = @trend ^ 2
group g x y
g.pcomp

' the sample as set
x.oneway(noa,nocum,keepna)
x.correl 2
