' TESTSTAT: tests of a series' mean, variance and median against given
' values. The numbers are checked in teststat_reference.py beside this
' file (scipy's t test, chi-square, binomial and Wilcoxon tests with the
' normal approximation, continuity and tie corrections).
create u 12
series x
x.fill 3, 7, 7, 2, 9, 5, 5, 12, 4, 5, 8, 6

' The mean with and without a known standard deviation; an expression as
' the hypothesised value is shown with its text.
x.teststat(mean=5)
scalar a = 2
scalar b = 3
x.teststat(mean=a+b, std=2)

' A negative standard deviation is ignored: the t test alone.
x.teststat(mean=1, std=-1)

' The variance: the ratio and its smaller tail.
x.teststat(var=4)

' The median 5 equals three values: they leave the sign and rank tests
' but count in the summary and in the normal scores.
x.teststat(med=5)

' All three at once.
x.teststat(mean=6, var=9, median=6)

' One observation: t and its probability are NA; the mean is shown.
smpl 1 1
x.teststat(mean=0)
smpl @all

' P = M (six values above 5.5, six below): the exact sign probability is
' 1; so it is above with n odd and K = (n + 1) / 2 (the median 6 above).
x.teststat(median=5.5)

' A value that does not evaluate counts as NA and leaves no error (the
' options after it are not looked at): the median test alone.
x.teststat(median=5.5, mean=nosuch+1, var=4)
