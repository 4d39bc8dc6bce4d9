' A range without a frequency letter would need the Range dialog, which a
' program cannot show: error 80, and the run stops.
' exit status 1
create 1990 2000
statusline never shown
