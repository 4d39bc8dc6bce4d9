' Formula series as group members: an expression member such as LOG(X)
' holds values that follow X when X changes, computed where its inputs
' exist; renames, deletions and a range change reach it; a group with
' formula members saves and loads with the workfile.
' X = 2^t over 1990-1999: 1 2 4 8 16 32 64 128 256 512.

create a 1990 1999
series x = 2^@trend

' LOG(X) in 1993 is log 8 = 2.07944154168; X(-1) in 1993 is 4 and has no
' value in 1990.
group g log(x) x(-1)
= g(4,1)
= g(4,2)
= g(1,2)

' A lag of 2 and a lead of 1 over 10 observations: computed for 1992-1998
' only. 1992: X(1990) + X(1993) = 1 + 8; 1998: 64 + 512.
group h x(-2)+x(1)
= h(2,1)
= h(3,1)
= h(9,1)
= h(10,1)

' One value changes: X in 1993 becomes 1. LOG(X) there is 0, X(-1) in 1994
' is 1; H reads X(1993) in 1992 (1 + 1) and in 1995 (1 + 64); 1996 is
' untouched (X(1994) + X(1997) = 16 + 128).
x(4) = 1
= g(4,1)
= g(5,2)
= h(3,1)
= h(6,1)
= h(7,1)

' The whole series changes: LOG(X) is log 10 = 2.30258509299 everywhere.
series x = 10
= g(1,1)
= g(10,1)
= h(5,1)

' A renamed X is renamed in the formula too.
rename x y
%n = g.@seriesname(1)
statusline {%n}
%n = h.@seriesname(1)
statusline {%n}

' Deleted, the members are missing; a new Y makes them compute again:
' log 3 = 1.09861228867.
delete y
= g(4,1)
= h(4,1)
series y = 3
= g(4,1)
= h(4,1)

' Saved and loaded: the formula members come back with their values and
 ' still follow Y. Y in 1995 becomes 1: log 1 = 0, and H reads it in 1994
' and 1997 (3 + 1), not in 1993 (3 + 3).
save formula_groups
load formula_groups
%n = g.@seriesname(1)
statusline {%n}
= g(4,1)
= h(4,1)
y(6) = 1
= g(6,1)
= h(4,1)
= h(5,1)
= h(8,1)

' A longer range: the lead's last computable observation moves to 2000.
' Y is missing in 2000 and 2001 until it is set over the whole range.
range 1990 2001
smpl @all
= h(10,1)
series y = 3
= h(10,1)
= h(11,1)
= h(12,1)
