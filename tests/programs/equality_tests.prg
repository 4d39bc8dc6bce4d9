' TESTBY and TESTBTW: the tests of equality of means, medians and
' variances by classification and between series. The numbers are checked
' in tests/stats/equality_reference.py (scipy f_oneway, ttest_ind, kruskal,
' median_test, mannwhitneyu, bartlett, levene with center mean and median).
create u 12
series x
x.fill 3, 7, 7, 2, 9, 5, 5, 12, 4, 5, 3, 6
series g
g.fill 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3

' Three cells: ANOVA F, the analysis of variance and the cell statistics;
' Kruskal-Wallis with and without ties, the median chi-square and van der
' Waerden; Bartlett, Levene and Brown-Forsythe.
x.testby g
x.testby(med) g
x.testby(var) g

' Two cells of 5 and 8, the second with the larger variance: the t-test
' row, both Wilcoxon/Mann-Whitney rows, the F-test with "(7, 4)" and the
' Siegel-Tukey test.
create u 13
series y
y.fill 5, 6, 5, 7, 6, 1, 12, 3, 10, 2, 14, 8, 9
series h
h.fill 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2
y.testby h
y.testby(median) h
y.testby(var) h

' Between series: the same two sets as two members (NA past the fifth
' value of the first), one cell per member; medians and the Siegel-Tukey
' ranks use the stacked values.
series a
smpl 1 5
a = y
smpl 6 13
series b = y
smpl @all
group ab a b
ab.testbtw
ab.testbtw(med)
ab.testbtw(var)
' With the common sample only the observations where every member has a
' value: five of each (the first five values twice give equal variances).
group ay a y
ay.testbtw(var, c)
