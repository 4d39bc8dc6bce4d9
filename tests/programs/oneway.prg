' ONEWAY, TABULATE and FREQ of a series: one row per value with the count,
' the percentage and their cumulative columns, and the options that choose
' them. The header describes the sample without the series' NA values
' unless KEEPNA keeps them as a category.
create u 5
series x
x.fill 1, 1, 2, 3, na

' NOA: counts 2, 1, 1 of 4; percents 50, 25, 25; cumulative 2, 3, 4 and
' 50, 75, 100. (By default four categories over five observations break
' the average count of 2 and the values go into bins.)
x.oneway(noa)
x.oneway

' KEEPNA: "NA" first, total 5, percents 20, 40, 20, 20.
x.freq(noa,keepna)

' NOCUM: no caption row and no cumulative columns; NOSUBM: no total row;
' NOSUBM with TABM keeps it.
x.tabulate(noa,nocum)
x.oneway(noa,nosubm)
x.oneway(noa,nosubm,tabm)

' NOPCT removes the percentages even with TOTPCT; COLPCT alone keeps them.
x.oneway(noa,totpct,nopct)
x.oneway(noa,colpct,nocum)

' NOCOUNT with NOPCT: the table ends after the number of categories.
x.oneway(nocount,nopct)

' V=0 is ignored (the limit stays 100); NOV leaves the average rule, which
' still bins the values.
x.oneway(v=0,noa,nocum)
x.oneway(nov,nocum)

' V=2*50 is evaluated: 100 values may stay.
x.oneway(v=2*50,noa,nocum)
