' XTAB notes on small expected counts, and a table without degrees of freedom.
create u 6
series a
series b
a.fill 1, 1, 1, 2, 2, 2
b.fill 1, 1, 2, 1, 2, 2
group g a b
' Counts 2, 1 / 1, 2: every expected count is 1.5.
g.xtab

' One classifier with a single non-empty category: 0 df, the test values
' stay NA and the rows after them are hidden.
series one = 5
group h one b
h.xtab
