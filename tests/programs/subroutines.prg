' Subroutines: arguments are passed by reference, LOCAL subroutines keep
' their objects and variables to themselves, RETURN leaves from inside a
' loop, and a subroutine may call itself.
' exit status 1

' A number and a string variable changed through their parameters.
subroutine bump(scalar !v, string %t)
  !v = !v + 1
  %t = %t + "!"
endsub
!x = 1
%s = "hi"
call bump(!x, %s)
statusline x !x s {%s}

' A workfile object changed through its parameter; the LOCAL subroutine's
' own object and variable are gone after it returns.
create a 1990 1992
scalar keep = 0
!inner = 7
subroutine local makeobj(scalar k)
  scalar temp = 3
  !inner = 1
  k = temp * 2
endsub
call makeobj(keep)
show keep
statusline inner !inner

' RETURN from inside a loop ends the loop and the call.
subroutine firstover(scalar !limit)
  for !j = 1 to 10
    if !j * !j > !limit then
      return
    endif
  next
endsub
call firstover(5)
statusline stopped at !j

' A subroutine that calls itself: the argument is an expression, so each
' call gets its own number.
!sum = 0
subroutine total(scalar !k)
  if !k > 0 then
    !sum = !sum + !k
    call total(!k - 1)
  endif
endsub
call total(3)
statusline sum !sum

' The LOCAL subroutine's object TEMP is gone: this last line fails.
show temp
