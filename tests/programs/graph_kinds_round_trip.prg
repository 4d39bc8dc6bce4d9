' Every kind of graph, kept after every kind was drawn, is saved with the
' workfile and opens again as itself: what one graph sets (the histogram's
' kind, a stacked flag) never reaches the graphs made after it.
create q 1990:1 1991:4
series x = @trend
series y = x * x + 1
series z = y + 2
series w = z + 3
group g x y z w
%kinds = "line bar spike scat xy xypair pie hilo errbar"
for %k {%kinds}
  for %d {%kinds}
    freeze(drawn) g.{%d}
    delete drawn
  next
  freeze(drawn) g.bar(s)
  delete drawn
  freeze(drawn) g.line(m)
  delete drawn
  freeze(drawn) x.hist
  delete drawn
  freeze(k{%k}) g.{%k}
next
freeze(kstacked) g.bar(s)
freeze(kmultiple) g.line(m)
freeze(khist) x.hist
freeze(kline2) x.line
save kinds
close kinds
open kinds
for %s {%kinds} stacked multiple hist line2
  show k{%s}
next
