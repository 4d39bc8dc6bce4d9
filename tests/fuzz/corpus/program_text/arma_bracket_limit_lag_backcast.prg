create q 1990q1 1999q4
series x = @trend
series f7 = x + [MA(4000000)=0.5,BACKCAST=1990Q1]
