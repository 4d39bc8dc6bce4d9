' A line whose left side is a function of an existing series, such as
' log(y) = x, is a series assignment: the line runner sends it to GENR,
' which inverts the left side. Values computed by hand from x = 1, 2, 3.
create u 3
series x = @trend + 1
series y
series w
series v

' log(y) = x sets y = exp(x): exp(2) at observation 2.
log(y) = x
!v = y(2)
statusline log(y) = x gives y(2) = !v

' @log10(w) = x sets w = 10^x; exp(v) = x sets v = log(x).
@log10(w) = x
!v = w(2)
statusline @log10(w) = x gives w(2) = !v
exp(v) = x
!v = v(2)
statusline exp(v) = x gives v(2) = !v
