' XTAB of a group: the tabulation summary, the tests of independence with
' the measures of association, and the cells with the statistics chosen.
' The statistics are checked in xtab_reference.py beside this file (scipy
' chi2_contingency without correction, and its log-likelihood form).
create u 100
' A 2 x 2 table with the counts 10, 20 / 30, 40.
series a
series b
smpl 1 10
a = 1
b = 1
smpl 11 30
a = 1
b = 2
smpl 31 60
a = 2
b = 1
smpl 61 100
a = 2
b = 2
smpl @all
group g a b

' The defaults: counts in a two-way table with every margin; Pearson X2
' 0.7937 on 1 df, phi and Cramer's V 0.0891, the contingency coefficient
' 0.0887 and no note.
g.xtab

' Overall expected counts, table expected counts and the four percentages
' stacked in every cell; no tests.
g.xtab(exp,tabexp,totpct,rowpct,colpct,notest)

' The list form drops the row, column and table percentages and the table
' expected counts: only the count and the overall expected count remain.
g.xtab(list,rowpct,colpct,totpct,tabexp,exp)

' LIST then TABLE ends in table form; without margins the tables have no
' totals.
g.xtab(list,table,norowm,nocolm,notest)

' NOCOUNT alone selects no statistic: the summary only, even with TEST.
g.xtab(nocount)

' The V limit is evaluated as the one-way view does: 2*50 is 100, so the
' two values of A and B stay as they are (read as 2 it would be below the
' three categories that count the NA one, and bin them, as V=1 does).
g.xtab(v=2*50,notest)
g.xtab(v=1,notest)

' A one-member group shows the one-way tabulation of its member.
group g1 a
g1.xtab
