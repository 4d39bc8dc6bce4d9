' CROSS of a group with one member: error 93, whose message begins with the
' view's name; the group shows its spreadsheet instead.
' exit status 1
create u 4
series x
x.fill 1, 2, 3, 4
group g x
g.cross
