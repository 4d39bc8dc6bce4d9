' SETCONVERT takes only the conversion letters: Z is none of them, so the
' procedure stops with error 806 and the whole option text.
' exit status 1
create u 4
series q = 1
q.setconvert s z
statusline never shown
