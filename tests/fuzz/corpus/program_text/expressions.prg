' Expression lines shown with a leading "=": numbers and strings are
' evaluated and their values put on the status line.

' Arithmetic and precedence: products before sums, powers before products,
' unary minus binds tighter than a power.
= 1 + 2 * 3
= (1 + 2) * 3
= 10 - 4 - 3
= 12 / 4 / 3
= -2^2
= 2 * 3^2
= 7 - -2
= 2 ^ -1
= 1.5e2 / 4

' Powers of zero, NA, and results too small to keep.
= 2 ^ 0
= 0 ^ 0
= NA ^ 0
= 5 / NA
= 1e-60 * 1e-60
= 1e-60 + 1e-60

' Relations: NA equals only NA, an ordered comparison with NA is false.
= 1 < 2
= 2 <= 1
= 3 >= 3
= 1 <> 1
= NA = NA
= NA = 1
= NA <> 1
= NA > 1
= NA < 1
= 1 + 1 = 2

' Logic: NA is neither true nor false for AND and OR; NOT NA is true.
= 1 and 2
= 1 and 0
= 0 or 3
= NA or 1
= not 0
= not 7
= not NA
= 1 < 2 and 3 > 2

' Strings join with "+"; relations ignore case.
= "Quarix" + " " + "works"
= "1" + "2"
= "abc" = "ABC"
= "abc" < "abd"
= not ""
= "3" * 2

' Number and string variables, set on one line and used on the next,
' also inside braces.
!n = 4
= !n * !n
= {!n} + 1
%w = "days"
= %w
statusline {%w} and {!n} in a command line
!n = !n + 1
= !n
