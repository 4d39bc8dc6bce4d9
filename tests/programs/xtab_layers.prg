' XTAB of three classifiers: one table per category of the third and one
' over its total, each with its own measures and "Table Statistics"; the
' overall test is of mutual independence (7 df) and has no measures. The
' values are those of scipy chi2_contingency (xtab_reference.py).
create u 24
series a
series b
series w
a.fill 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 2, 2, 1, 1, 2, 1, 2, 1, 1, 2, 1, 1, 1
b.fill 2, 1, 2, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 2, 1, 1, 2, 1, 2, 2, 1, 1
w.fill 2, 1, 1, 2, 3, 2, 3, 3, 3, 2, 2, 2, 1, 2, 2, 1, 3, 1, 1, 1, 3, 3, 3, 1
group g a b w
g.xtab

' NOTABM: the total layer is not drawn and gets no statistics.
g.xtab(notabm)

' The list form: the cells one per row, no per-layer statistics.
g.xtab(list,nosubm)
