' A word of the group's table is no view of a series: CAUSE on a series is
' error 187, naming the word and the series, and the run stops.
' exit status 1
create u 10
series x = @trend
x.cause
statusline never shown
