' A loop of a million passes whose body fails stops at the first error
' (the program's maximum number of errors is 1): the loop does not go on.
' exit status 1
!n = 0
for !i = 1 to 1000000
  !n = !n + 1
  !bad = 1 / "text"
next
