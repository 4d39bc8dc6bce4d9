' A FOR without its NEXT is refused only when the FOR line runs: the lines
' before it run.
' exit status 1
statusline before
for !i = 1 to 3
  statusline never
