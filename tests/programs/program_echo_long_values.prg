' The echo of a running line shows program variables replaced, but a value
' that makes the line longer than it is written is cut to one line: its
' first 255 characters and " ...". What the line itself shows is whole.

' Each pass adds 100 characters: the first two echoes are whole, the
' last two cut.
%s = "abcdefghij"
for !i = 1 to 4
  %s = %s + "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
next

' A command line is cut the same way; STATUSLINE then shows all 410.
statusline %s

' A line as long as written is echoed whole, however long.
statusline xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
