create q 1990q1 1999q4
series x = @trend
series f10 = x + [SAR(4)=-,SMA(4)=C(999999)]
