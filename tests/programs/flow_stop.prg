' STOP ends the program at once, inside a loop too; nothing after it runs.
for !i = 1 to 3
  statusline pass !i
  if !i = 2 then
    stop
  endif
next
statusline never
