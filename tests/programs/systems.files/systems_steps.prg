create sw a 1951 2000
series y1 = sin(1.3*@trend) + 0.05*@trend
series y2 = cos(0.7*@trend) + 0.5*sin(0.37*@trend^2)

' A system declared empty, then given its equations.
system s1
s1.append y1 = c(1) + c(2)*y2
s1.append y2 = c(3) + c(4)*y1
show s1

' Every estimation word, and SYS with each method letter, is refused; the
' text stays as it was.
for %m ls wls sur tsls wtsls 3sls gmm fiml
  s1.{%m}
next
for %k s w 2 j 3 f
  sys(%k) s1
next
sys s1
show s1

' MAKESYSTEM of an estimated VAR: named (not shown), by lag, and untitled
' (shown).
var v.ls 1 2 y1 y2
v.makesystem(n=s9)
show s9
v.makesystem(bylag, n=s10)
show s10
v.makesystem

' A name held by a series is refused, the series stays, and no system is
' made.
v.makesystem(n=y1)
= @elem(y1, "1952")

' A VAR never estimated gives an empty system.
var v0
v0.makesystem(n=s0)
show s0

' A system in its own file: stored, deleted, fetched back.
store(i) s1
delete s1
fetch s1
show s1

' SYS reads a system missing from the workfile from its .dbs file, then
' refuses to estimate it; without a file it says so.
store(i) s9
delete s9
sys(3) s9
show s9
sys s99

' Saved with the workfile and read back.
save sw
close sw
open sw
show s1
show s0
