' A text object needs a workfile: error 20 without one.
' exit status 1
text notes
statusline never shown
