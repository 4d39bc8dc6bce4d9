' TESTSTAT with a standard deviation alone has no hypothesis: error 80.
' exit status 1
create u 4
series x
x.fill 1, 2, 3, 4
x.teststat(std=2)
