' A series view command puts the series in front of its word: HIST RESID
' runs RESID.HIST, a word the series does not answer in this version.
' exit status 1
create u 10
hist resid
statusline never shown
