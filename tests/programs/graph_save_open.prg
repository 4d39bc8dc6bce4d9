' Graphs kept by FREEZE and by GRAPH are saved with the workfile and come
' back when it is opened again.
create q 1990:1 1991:4
series x = @trend
series y = x * x
freeze(gr1) x.line
graph gr2.scat x y
merge gr1 gr2
graph gr3.merge gr1 gr2
save graphs
close graphs
open graphs
show gr1
show gr2
show gr3
