' @WEEKDAY(k) in series expressions: the weekday of the date of observation
' + k, Monday 1 to Sunday 7, on seven-day, five-day and weekly data (a
' week is dated by its first day); the values are those of Python's
' date.isoweekday(). Quarterly data have no weekday: error 473.
' exit status 1
for %freq 7 d w
  create {%freq} 12/29/2023 1/9/2024
  series wd = @weekday
  series before = @weekday(-1)
  group g wd before
  show g
next
create q 2000 2001
series wd = @weekday
