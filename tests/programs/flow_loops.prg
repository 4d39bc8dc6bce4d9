' FOR over numbers and words, WHILE, IF and EXITLOOP: which passes run and
' what the loop variable holds afterwards.

' Upward, downward and fractional steps; the counter ends one step past.
for !i = 1 to 3
  statusline up !i
next
statusline after up !i
for !i = 3 to 1 step -1
  statusline down !i
next
for !i = 0 to 1 step 0.5
  statusline half !i
next

' A loop whose start is past its end, and a step of 0 upward, run no pass.
for !i = 5 to 1
  statusline never
next
for !i = 1 to 5 step 0
  statusline never
next
statusline skipped !i

' End and step are read once: changing their variables inside does nothing.
!e = 2
for !i = 1 to !e
  !e = 10
  statusline pass !i
next

' FOR over a word list, and over the words of a string variable.
for %w alpha "two words" gamma
  statusline word {%w}
next
%list = "x y"
for %w %list
  statusline listed %w
next

' WHILE until its condition becomes false; a condition that is NA runs no pass.
!n = 0
while !n < 2
  !n = !n + 1
wend
statusline counted !n
while na
  statusline never
wend

' IF inside IF, an ELSE taken, and an NA condition that takes the ELSE part.
!x = 3
if !x > 1 then
  if !x > 5 then
    statusline big
  else
    statusline middle
  endif
endif
if na then
  statusline never
else
  statusline na is false
endif

' EXITLOOP leaves only the inner of two loops.
for !a = 1 to 2
  for !b = 1 to 3
    if !b = 2 then
      exitloop
    endif
    statusline a !a b !b
  next
next
statusline done !a !b
