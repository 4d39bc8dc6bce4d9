!n = 0
for !i = 1 to na
  !n = !n + 1
next
statusline end NA ran !n times
for !i = na to 5
  !n = !n + 1
next
statusline start NA ran !n times
for !i = 1 to 5 step na
  !n = !n + 1
next
statusline step NA ran !n times
for !i = 1 to 5
  !n = !n + 1
  !i = na
next
statusline counter NA ran !n times
for !i = 5 to 1 step -1
  !n = !n + 1
  if !n = 3 then
    !i = na
  endif
next
statusline counter NA downwards ran !n times
