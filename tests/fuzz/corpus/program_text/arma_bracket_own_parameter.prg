create q 1990q1 1999q4
series x = @trend
series f12 = x + [AR(1)=C(3),,,MA(1)=@COEF(1)]
