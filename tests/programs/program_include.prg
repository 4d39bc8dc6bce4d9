' INCLUDE puts the statements of a program file beside this one in the place
' of its line, at compile time: its lines run there, its subroutines can be
' called, and its own INCLUDE lines are found beside it too.
!x = 1
include lib
statusline after include x is {!x}
!s = 5
call twice(!s)
statusline s is {!s}
