' APPEND with a name that does not exist: error 6 names it and the run stops.
' exit status 1
create u 4
series x = @trend
series y = x * 2
group g x
g.append y nosuch
statusline never shown
