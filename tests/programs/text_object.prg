' TEXT declares a text object of the workfile: it is shown even in a
' program, listed, shown again by SHOW and by its TEXT view, copied, and
' saved and opened with the workfile. Declaring a name that exists fails.
' exit status 1
create u 10
text notes
text
show notes
print notes
notes.text
copy notes other
save textobj
close textobj
open textobj
show notes
show other
text notes
statusline never shown
