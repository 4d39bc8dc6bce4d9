create q 1990q1 1999q4
series x = @trend
series f3 = x + [AR(1)=C(3)]]
