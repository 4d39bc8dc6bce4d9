' SORT reorders the observations of every series by key series: missing
' values first ascending and last descending, tied observations in their
' earlier order, each further key ordering within the ties of the keys
' before it. SAVE and LOAD bring the series back in the new order. ID holds
' each observation's number before the first sort.
create u 1 6
series id = @trend + 1
series x = 2
x(1) = 3
x(2) = na
x(3) = 1
x(5) = na
x(6) = 1
series k = 5
k(2) = 3
k(3) = 6
k(5) = 4
k(6) = 7
subroutine listing(series s)
  !a = s(1)
  !b = s(2)
  !c = s(3)
  !d = s(4)
  !e = s(5)
  !f = s(6)
  statusline !a !b !c !d !e !f
endsub

' One key, ascending: x is 3 NA 1 2 NA 1, so the NAs (2, 5) come first,
' then the 1s (3, 6), then 4 and 1.
sort x
call listing(id)
call listing(x)
call listing(k)

' Two keys, descending: x from 3 down to the NAs; within the 1s and within
' the NAs the larger k first (6 before 3, 5 before 2).
sort(d) x k
call listing(id)
call listing(x)
call listing(k)

' Two keys, ascending: k, and within the two 5s (1 and 4) x.
sort k x
call listing(id)
call listing(k)
call listing(x)

' The sorted workfile saved and loaded again.
save sorted
load sorted
call listing(id)
call listing(k)
call listing(x)
