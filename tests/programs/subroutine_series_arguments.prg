' Series passed to a subroutine by reference: a change through one
' parameter reaches the caller's series, and DELETE through another deletes
' the caller's series, so the last line fails.
' exit status 1
create q 1990 1991
series x = 1
series w = 5
subroutine s(series a, series b)
  delete a
  b = b + 1
endsub
call s(x, w)
!v = w(1)
statusline w is !v
!v = x(1)
