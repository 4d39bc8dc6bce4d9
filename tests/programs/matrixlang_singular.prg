' The inverse of a singular matrix is refused: [1 2; 2 4] has no inverse,
' which @ISSINGULAR says first.
' exit status 1
workfile w u 5
matrix(2,2) a
a(1,1) = 1
a(1,2) = 2
a(2,1) = 2
a(2,2) = 4
!s = @issingular(a)
statusline singular !s
matrix ai = @inverse(a)
statusline never shown
