' Spreadsheet views as text: a series shows its label rows and one row per
' observation, dates down the side and NA where a value is missing; a group
' one column per member over the rows of the sample; a matrix its row and
' column numbers. A frozen view is a table with the same text.

create wq q 1990:1 1991:2
series x = @trend
x(3) = na
series y = x * 2 - 1.5

' A series: the time of its last change on the label row, then the values.
show x

' A group: the head row of member names under a rule.
group g x y
show g

' The rows of the sample only, the group sheet's default.
smpl 1990:2 1990:4
show g
smpl @all

' A matrix and a vector: C1... across, R1... down.
matrix(2,3) m = 1.5
m(2,3) = -2.25
show m
vector(2) v = 4
show v

' Frozen views keep the text of the view they were made from.
freeze(tx) x
show tx
freeze(tg) g
show tg

' The multi-column layout of a series: four quarters a row.
show(t) x
