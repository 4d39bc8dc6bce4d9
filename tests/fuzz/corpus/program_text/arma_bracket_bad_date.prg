create q 1990q1 1999q4
series x = @trend
series f8 = x + [AR(1)=C(3),BACKCAST=19X1Q9]
