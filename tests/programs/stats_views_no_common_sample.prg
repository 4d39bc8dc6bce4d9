' A group whose members have no observation in common: the statistics
' over the common sample are error 29 and the run ends; the view falls
' back to the group's spreadsheet.
' exit status 1
create u 3
series x = @trend
series y = na
group g x y
g.stats
