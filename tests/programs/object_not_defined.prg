' An object line on a name that is neither an object nor an expression:
' error 6 names it, and the run stops.
' exit status 1
create u 10
nothere.ls y c x
statusline never shown
