' MTOS, STOM and STOMNA: series to vectors and back over a sample with an
' NA, and the kinds each command refuses.
workfile w u 5

' X = 1, NA, 3, 4, 5.
series x = @trend + 1
smpl 2 2
x = na
smpl @all

' STOM leaves the NA observation out: (1, 3, 4, 5); STOMNA keeps it.
stom(x, vx)
!n = @rows(vx)
!a = vx(1)
!b = vx(2)
!d = vx(4)
statusline stom !n rows !a !b !d
stomna(x, vn)
!a = vn(1)
!b = vn(2)
!c = vn(3)
statusline stomna !a !b !c

' Back into series: the complete vector fills observations 1 to 4 and
' leaves 5 NA; the vector with its NA gives X again, doubled.
mtos(vx, xw)
!a = xw(2)
!b = xw(4)
!c = xw(5)
statusline mtos !a !b !c
vector z = vn * 2
mtos(z, xz)
!a = xz(1)
!b = xz(2)
!c = xz(5)
statusline round trip !a !b !c

' A lag written after the series: X(-1) is NA, 1, NA, 3, 4, so STOM gives
' (1, 3, 4).
stom(x(-1), vl)
!a = vl(1)
!b = vl(3)
statusline lagged !a !b

' Into an existing vector, which takes the new length.
vector(2) v2
stom(x, v2)
!a = v2(4)
statusline existing !a

' One observation of a series by its date: X at observation 3.
!a = @elem(x, "3")
statusline elem !a
