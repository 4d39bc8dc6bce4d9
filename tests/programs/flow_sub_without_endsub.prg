' A subroutine that the file ends inside is refused when the program is
' compiled, before any line runs.
' exit status 1
statusline never
subroutine open(string %s)
  statusline in
