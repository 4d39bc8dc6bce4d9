' Matrix declarations as commands: the sizes come from the options, rows
' first; a declaration without its sizes would ask for them in the New
' Matrix dialog, which a running program cannot show.
' exit status 1
workfile w u 5

' The last cell of each object is there, and holds 0.
new matrix(3,4) m1
!a = m1(3,4)
new rowvector(5) r1
!b = r1(1,5)
new sym(4) s1
!c = s1(4,4)
new coef(10) c1
!d = c1(10)
statusline cells !a !b !c !d

' A matrix needs its columns: this one asks, and the program stops.
matrix(3)
statusline never shown
