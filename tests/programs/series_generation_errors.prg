' A formula that fails at some observations finishes the sample and reports
' one error with " - Missing data generated".
' exit status 1
create u 5
series x = @trend
genr l = log(x)
