' EXIT inside a loop, or inside a subroutine, ends the whole run after its
' line with exit status 0: no later pass, no line after the call, none
' after the loop.
subroutine leave
  statusline in leave
  exit
  statusline after exit in leave
endsub

for !i = 1 to 3
  statusline pass {!i}
  if !i = 2 then
    call leave
    statusline after call
  endif
next
statusline after loop
