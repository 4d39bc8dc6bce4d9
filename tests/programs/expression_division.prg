' Division by zero is an error, also of NA; the run stops at the line.
' exit status 1
= 5 / NA
= NA / 0
statusline never shown
