' X11 of a quarterly series from 1990Q3 with sliding spans: the quarterly
' program, the "q" forms of the namelists and no option namelist
' (tests/data/x11/x11_quarterly).
create q 1990:3 2000:2
series sales = 50 + @trend + 4 * (@quarter = 4)
sales.x11(a, s) salesa salesf
scalar f = @elem(salesf, "1990:4") + @elem(salesf, "2000:2")
show f
