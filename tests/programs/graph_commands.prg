' The graph command words draw an untitled graph of a list of series made
' into a temporary group; GRAPH declares a named graph of a word (LINE when
' none) without showing it; MERGE makes one page of graphs; FREEZE keeps a
' graph view as a graph object; DATA opens an untitled group of its series,
' creating the missing ones.
create q 1990:1 1991:4
series x = @trend
series y = x * x

' The command words, each a graph of its own type.
line x y
bar x
scat x y
xy x y
pie x y
hilo x y
errbar x y
plot x y
bar(s) x y

' The views by word of series and groups.
x.line
x.bar
group g x y
g.line
g.bar(s)
g.scat

' Declared graphs are named and not shown; SHOW shows them.
graph gr2.bar x y
graph gr3 x y
show gr2
show gr3

' A frozen view is kept under its name and shows like any graph.
freeze(gr1) x.line
show gr1

' MERGE pages the graphs; with no names it does nothing.
merge gr1 gr2
merge gr1 gr2 gr3
merge
graph gr4.merge gr1 gr3
show gr4

' DATA creates the missing series, all NA, and opens the group.
data a x
data

' Kept graphs outlive the group and the series they were made of; a page
' of scatters plots every series after the first against it.
freeze(gr5) g.line(m)
freeze(gr6) g.bar
delete g
show gr5
show gr6
line(m) x y
graph gr7.scat(m) x y
delete x
show gr7
