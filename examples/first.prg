' first.prg - a first Quarix program: a workfile, some objects, a save and
' an open.
'
' scripts/run runs it headless: every line is printed as it runs, followed by
' what it shows. The workfile is saved in the data folder (under scripts/run
' the Documents folder of a fresh temporary home) and opened again from
' there, so the values shown at the end come back from the file.

' An annual workfile from 1990 to 2020 becomes the active workfile.
create a 1990 2020

' Scalars: a growth rate, a number of years, and the growth factor over
' them, computed from the first two.
scalar rate = 0.025
scalar years = 2020 - 1990
scalar factor = (1 + rate) ^ years
show factor

' A 2 x 2 matrix filled element by element; rows and columns count from 1.
matrix(2,2) m
m(1,1) = 1
m(1,2) = 0.5
m(2,1) = 0.5
m(2,2) = 2
= m(1,2)

' A vector of three elements, all 1, and then a third of its last one.
vector(3) v = 1
v(3) = 1/3
= v(3)

'' Series over the sample: a trend, and an index that grows at the rate,
' each year from the one before; then the sample keeps only the years where
' the index is above 1.5, and goes back to the whole range.
series t = @trend
series index = 1
smpl 1991 2020
index = index(-1) * (1 + rate)
smpl @all if index > 1.5
smpl @all

' A loop adds the numbers 1 to 4.
scalar total = 0
for !k = 1 to 4
  total = total + !k
next
show total

' The workfile is saved under the name "first" (the file first.wf1 in the
' data folder) and closed with its windows.
save first
close first.wf1

' Opening it again brings every object back with its value.
open first
show factor
= m(1,2)
= v(3)
