' A constant series has no histogram: error 74 ends the run, and the view
' falls back to the series' spreadsheet.
' exit status 1
create u 3
series y = 3
y.hist
