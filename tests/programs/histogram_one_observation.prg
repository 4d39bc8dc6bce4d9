' A histogram needs two observations: with one (the others NA) error 29
' ends the run, and the view falls back to the series' spreadsheet.
' exit status 1
create u 3
series x = @trend
x = na
smpl 2 2
x = 5
smpl @all
x.hist
