' A word that the object's class does not answer: error 187 names the word
' and the object, and the run stops.
' exit status 1
create u 10
scalar s = 5
s.hist
statusline never shown
