' STATBY: statistics of a series by the categories of one or more classifiers.
' The per-cell numbers are checked in statby_reference.py beside this file's
' expected output (group means, standard deviations, medians and counts as a
' grouped summary computes them; skewness and kurtosis by the n - 1 moments).
create u 16
series x
x.fill 4.5, 2.25, na, 7, 1.5, 3, 9.75, 2, 6.5, 5, 0.5, 8, 3.25, na, 4, 10
series g
g.fill 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, na, 3, 2
series h
h.fill 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, na

' The default: mean, standard deviation and observations, all margins, the
' NA category of the classifier dropped; the header counts x's own values.
x.statby g

' Two classifiers: one cross table with row, column and table margins.
x.statby g h

' Every other statistic, per cell only, as a list without sub-margins.
x.statby(l,nos,nomean,nostd,med,max,min,sum,skew,kurt,na) g h

' A quantile by the Tukey definition, with its note below the table.
x.statby(quant=0.25,q=t) g

' The list without margins has no "All"; the cross table without margins neither.
x.statby(l,nos) g h
x.statby(nor,noc,nom) g h

' Sparse labels in the list: each label of H once, on the first row of its run.
x.statby(l,sp,nostd) g h

' KEEPNA keeps the observation whose classifier is NA in an "NA" category.
x.statby(keepna,nostd) g

' Sixteen distinct values of sixteen observations break the average count
' of 2: the classifier is put into nice bins of width 2; NOA keeps them.
x.statby(nomean,nostd) x
x.statby(noa,nomean,nostd) x
