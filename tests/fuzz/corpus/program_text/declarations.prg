' Assignments to program variables, which need no workfile: a number
' variable and a string variable take new values, and every whole
' assignment in a program says so on the status line.

' A number variable, assigned and then computed from itself.
!n = 5
!n = !n * 3 + 1
statusline n is !n

' A string variable, assigned and then extended; its text keeps its case.
%s = "text"
%s = %s + " more"
statusline s is {%s}
