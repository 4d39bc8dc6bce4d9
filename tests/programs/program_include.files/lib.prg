' Included by program_include: a line that runs in place, an INCLUDE of its
' own, and a subroutine.
statusline included line runs, x is {!x}
!x = !x + 10
include lib2
subroutine twice(scalar !v)
  !v = !v * 2
endsub
