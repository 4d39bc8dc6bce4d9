create q 1990q1 1999q4
series x = @trend
series f6 = x + [AR(99999999999999)=0.5]
