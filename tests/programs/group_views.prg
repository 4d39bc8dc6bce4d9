' Group procedures and views by word: APPEND and ADD bring members in (an
' open window shows the change), DROP takes them out, and a group without
' members shows its spreadsheet whatever view it is asked for.

create u 4
series x = @trend
series y = x * 2
series z = 10 - x

' APPEND and ADD, with a lag; then DROP of two members.
group g x
g.append y z
show g
g.add x(-1)
g.drop x z
show g

' A group without members: covariances, statistics, graphs and a cross
' tabulation all show the spreadsheet.
group e
e.cov
e.stats(i)
e.line(m)
e.xtab
