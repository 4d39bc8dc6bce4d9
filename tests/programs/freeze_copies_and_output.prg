' FREEZE of an object that is its own view (a graph, a table) keeps a
' copy under the new name and leaves the object as it was, as the COPY
' procedure of a graph does; OUTPUT to a base name freezes each printed
' view, a graph as well as a table.
create u 4
series x = @trend

' G2 and T2 are copies: GR1 and TAB1 keep their names
freeze(gr1) x.line
freeze(tab1) x
freeze(g2) gr1
freeze(t2) tab1
show g2
show gr1
show t2
show tab1

' the COPY procedure of a graph makes the same stand-alone copy
gr1.copy gr3
show gr3

' printed views go to OT01 (the spreadsheet) and OT02 (the line graph)
output ot
print x
print x.line
output off
show ot01
show ot02
