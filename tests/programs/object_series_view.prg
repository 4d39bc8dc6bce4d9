' A series view command puts the series in front of its word: HIST RESID
' runs RESID.HIST. In a program the line runs as DO, which shows a view only
' in a window the series already has; RESID has none, so nothing is shown
' and the run goes on.
create u 10
hist resid
statusline the run goes on
