' Run by flow_condition_error: each block below fails in its condition.
' IF without ELSE: past ENDIF.
if nosuch > 0 then
  statusline if body
endif
statusline after endif
' IF with ELSE: the ELSE part.
if 1 / "t" then
  statusline if body
else
  statusline else part
endif
' A syntax error in the condition is no different.
if 1 + then
  statusline if body
endif
statusline after the unparsed if
' WHILE: past WEND, at once and when the test at WEND fails.
while nosuch
  statusline while body
wend
statusline after wend
!k = 0
while 1 / (1 - !k) > 0
  !k = 1
wend
statusline after the second wend
' FOR with a bad bound: past NEXT.
for !i = 1 to "t"
  statusline for body
next
statusline after next
' Each error was counted once.
!n = @errorcount
statusline errors so far: {!n}
