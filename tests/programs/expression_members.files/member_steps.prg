' Run by expression_members. The reference values are the exact
' least-squares fits (rational arithmetic) of Y on a constant and X, and of
' X on a constant and Y: R-squared 0.90406758085980443210 (both), slope of
' Y on X 1.48809523809523809524; constant of X on Y
' -0.28432563791008505468, its S.E. of regression 0.81946746975177054632.
create u 8
series x = @trend + 1
series y
y.fill 3, 5, 4, 8, 9, 8, 12, 14
' No equation has been estimated: a bare @-word is no function.
series s = @r2
equation e1.ls y c x
ls x c y
' The members of E1, and those of the default equation, now the untitled
' X on Y; each series is the member's value at every observation.
series r2 = e1.@r2
series b2 = e1.@coefs(2)
series se = @se
series a = @coefs(1)
= @max(@abs(r2 - 0.90406758085980443210)) < 1e-12
= @max(@abs(b2 - 1.48809523809523809524)) < 1e-12
= @max(@abs(se - 0.81946746975177054632)) < 1e-12
= @max(@abs(a + 0.28432563791008505468)) < 1e-12
' A matrix-like member needs its index; an object that does not exist.
series s = e1.@coefs
series s = nosuch.@r2
' A group's element: member 2 is X(-1).
group g y x(-1)
series lagged = g(2)
group both x lagged
show both
' A group without an index, and an index beyond its members.
series s = g
series s = g(3)
