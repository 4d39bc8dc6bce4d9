' FREEZE of an object without views: a scalar has no view to keep, error
' 187 with its name.
' exit status 1
create u 10
scalar s = 1
freeze(tab1) s
statusline never shown
