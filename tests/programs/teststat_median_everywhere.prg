' TESTSTAT of a median equal to every value: error 29, no table.
' exit status 1
create u 4
series x = 3
x.teststat(mean=1, median=3)
