' Pools: declarations with their identifiers, the data members, the DEFINE
' and SHEET views, a pool through STORE(I) and FETCH(I) and through a saved
' workfile.
create a 1990 1991

' A pool takes its identifiers; a second declaration replaces them.
pool p1 us uk fr
= p1.@ncross
= p1.@crossids
pool p1 us uk
= p1.@crossids
p1.define

' The sheet of a pool list: rows by cross-section, or by period with T.
series xus = 1
series xuk = 2
series z = 9
p1.sheet x? z
p1.sheet(t)

' A pool file of its own, and a saved workfile, keep the pool.
store(i) p1
delete p1
fetch(i) p1
= p1.@crossids
save poolwf
close poolwf
open poolwf
p1.sheet
