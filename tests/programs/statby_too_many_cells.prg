' STATBY of classifiers of 150 and 100 values kept by NOV and NOA: 15,000 cells
' would need the size question, which a running program answers with error 56.
' exit status 1
create u 150
series x = @trend
series a = @trend
series b = @mod(@trend, 100)
x.statby(nov,noa) a b
