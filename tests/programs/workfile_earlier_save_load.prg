' SAVE(M) and SAVE(D) write the earlier product's Macintosh and DOS
' workfiles, and LOAD(M) and LOAD(D) read them back: the range, the
' residual series and the sample. Values are checked by the unit tests.

' A quarterly workfile written in both layouts and read back from each.
create old q 1990:2 1991:4
save(m) old
save(d) old
load(m) old.mac
load(d) old

' Semi-annual data have no place in either layout: they come back undated,
' labelled 1 to n.
create half s 1990:1 1993:2
save(m) half
load(m) half.mac
save(d) half
load(d) half
