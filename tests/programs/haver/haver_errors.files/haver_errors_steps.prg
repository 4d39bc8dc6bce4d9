create q 1997q1 2006q4

' A name that no database of the list holds; a database that cannot be
' opened.
hfetch(errors, mixed) nosuch
hfetch(missing) gdp
' No database named and no HAVERDIR.ini: in a program there is none to read.
hfetch gdp

' What the library hands back is checked: an unknown frequency code, a
' quarter that does not exist, an observation count that does not match
' the dates, values written past the end of the buffer, data the library
' refuses after giving the record.
hfetch(errors) badfreq
hfetch(errors) baddate
hfetch(errors) short
hfetch(errors) over
hfetch(errors) nodata

' HCONVERT stores the series it can read and counts the others.
dbcreate conv
hconvert mixed conv
fetch(d=conv) g1 g2
= g1(6)
= g2(6)

' A name from the walk over the database that does not end within its
' buffer stops HCONVERT.
hconvert noterm conv
