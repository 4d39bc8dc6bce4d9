' The graph procedures: the type words with their variants, TEMPLATE,
' ADDTEXT, NAME, SHADE and DRAW, ALIGN, and METAFILE. The
' headless view of a graph is its one-line description, so the type and
' frame changes show here; texts and shadings are checked by the unit tests.
create q 1990:1 1991:4
series x = @trend
series y = x * x
series z = 10 - x
graph gr1.line x y z

' Type words: S stacks, and a later word without S keeps it stacked.
gr1.line(s)
show gr1
gr1.line
show gr1
gr1.bar(l)
show gr1
gr1.scat(b)
show gr1
gr1.xy(b)
show gr1
gr1.spike(l)
show gr1
gr1.line(d)
show gr1
gr1.line(n)
show gr1

' A template: its type and frame, with and without texts.
graph gr2.bar x y
gr2.option size(6,2)
gr1.template(t) gr2
show gr1
graph gr4.line x y
gr4.line(o=gr2)
show gr4
' An unknown template changes nothing.
gr4.template nosuch
gr4.scat(t=nosuch)
show gr4

' Texts, shades and names do not change the description.
gr1.addtext(0,0) hello
gr1.addtext(t, f=200) "x"
gr1.text(1.5, 0.5, x) "A boxed note"
gr1.shade(s,b) 1990:1 1991:4
gr1.draw(d,l) 0
gr1.shade(x,b) 1990
gr1.name(3) Income
gr1.name(9) x
show gr1

' A page: shading and type words reach every member; ALIGN spaces them.
gr4.line
graph gr3.merge gr1 gr4
gr3.shade(s,b) 1990:3 1991:1
gr3.align(2, 0.25, -1)
gr3.bar
show gr3

' Series and group views take the same options.
x.line(t=gr2)
group g x y
g.line(d)
g.bar(o=gr2)
g.bar(l)

' METAFILE needs a file name. It writes an enhanced metafile, or with O a
' placeable standard one, under the format's extension (the unit tests
' check the bytes and the refusals).
gr1.metafile(c) Picture.txt
gr1.metafile(o) Picture
gr1.metafile
' exit status 1: errors are reported on the way, though the run goes on
