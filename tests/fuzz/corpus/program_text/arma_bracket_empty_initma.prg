create q 1990q1 1999q4
series x = @trend
series f9 = x + [AR(1)=C(3),INITMA=]
