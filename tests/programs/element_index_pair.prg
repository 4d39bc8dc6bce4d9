' An element assignment whose two indexes add up to an element, though
' neither index is one, is refused with the indexes as written, and ends
' the run: no cell outside the vector is written and nothing after it runs.
' exit status 1
create u 10
vector(3) v
v(-2,6) = 99
save never
