create q 1990q1 1999q4
series x = @trend
series f14 = [MA(1)=0.5]
