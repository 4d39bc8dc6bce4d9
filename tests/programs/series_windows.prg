' Series and group windows rebuild their views when their data change:
' a series' correlogram shows the new values at once; a line or bar
' graph is built again of its own type; a group's line graph likewise;
' a group's spreadsheet is rebuilt when the workfile grows by one
' observation, and a series window fits its series to the new range.
create u 6
series x = @trend
x.correl 2
x(1) = 3

' A line graph, then a bar graph, each rebuilt after a change.
x.line
x = 10 - @trend
x.bar
x(6) = 1

' A group's line graph and its spreadsheet.
series y = 2 * @trend
group g x y
g.line
y(1) = 5
g.sheet
expand 1 7
smpl @all
y(7) = 9
