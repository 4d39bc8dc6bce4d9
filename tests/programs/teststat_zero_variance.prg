' TESTSTAT with a variance of 0: the option is kept, then found invalid.
' exit status 1
create u 4
series x
x.fill 1, 2, 3, 4
x.teststat(var=0)
