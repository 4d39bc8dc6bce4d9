' Graph views by word: a series shows its line, bar and spike graphs, a
' group its single graphs and, with M, one graph per member. A template
' option naming a graph that does not exist leaves the default graph.
create q 1990:1 1991:4
series x = @trend
series y = x * x

' The series' three graphs.
x.line
x.bar
x.spike

' The group's line and scatter graphs, and a page of bar graphs.
group g x y
g.line
g.scat
g.bar(m)

' A template option that names no graph changes nothing.
x.line(t=old)
statusline never shown
