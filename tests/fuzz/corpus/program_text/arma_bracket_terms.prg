create q 1990q1 1999q4
series x = @trend
series f1 = x + [AR(1)=C(3),MA(1)=C(4),BACKCAST=1991Q1]
