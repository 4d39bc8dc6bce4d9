' A string compared with a number is an operand type error.
' exit status 1
= "a" = "A"
= "a" = 1
statusline never shown
