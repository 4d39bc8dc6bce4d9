' GENR and SERIES over quarterly data: precedence, lags, macros, the
' missing-value rules and SMPL IF; each value is printed from one
' observation and was computed by hand.
create q 1990:1 1991:4
series x = @trend + 1

' Precedence: -2^2 is -4, 2^3^2 is 64; lags, leads and lag macros.
series p = -2^2 + 2^3^2
!v = p(1)
statusline p is !v
genr lagged = x(-1) * 10 + x(+2)
!v = lagged(4)
statusline x(-1)*10+x(+2) at 1990:4 is !v
genr d2 = d(x, 2) + d(x, 0, 4)
!v = d2(6)
statusline d(x,2)+d(x,0,4) at 1991:2 is !v
genr pcy = @pcy(x)
!v = pcy(5)
statusline @pcy at 1991:1 is !v
genr mov = @movav(x, 3)
!v = mov(3)
statusline @movav(x,3) at 1990:3 is !v

' Missing values: 1 OR NA is 1, 0 OR NA is NA, NA^0 is 1, NA/0 is NA silently.
genr m = (1 or na) + (na^0) * 10
!v = m(1)
statusline m is !v
genr silent = na / 0
!v = silent(1)
statusline na/0 is !v

' A transformed left side: LOG(Y) = X gives Y = EXP(X).
genr log(y) = log(x) + log(2)
!v = y(3)
statusline y at 1990:3 is !v

' SMPL IF keeps the observations where the condition is true; @ALL restores.
smpl 1990:1 1991:4 if x > 2 and x <> 7
genr s = 1
smpl @all
genr count = @sum(s)
!v = count(1)
statusline observations in the sample !v
