create q 1990q1 1999q4
series x = @trend
series f1 = x + [AR(1)=C(3),MA(1)=C(4),BACKCAST=1991Q1]
series f2 = x + [AR(1)=C(3)
series f3 = x + [AR(1)=C(3)]]
series f4 = x + [[AR(1)=C(3)]
series f5 = x + [AR(1)=0.1,AR(2)=0.1,AR(3)=0.1,AR(4)=0.1,AR(5)=0.1,AR(6)=0.1,AR(7)=0.1,AR(8)=0.1,AR(9)=0.1,AR(10)=0.1,AR(11)=0.1,AR(12)=0.1,MA(1)=0.1,MA(2)=0.1,MA(3)=0.1,MA(4)=0.1,MA(5)=0.1,MA(6)=0.1,MA(7)=0.1,MA(8)=0.1,MA(9)=0.1,MA(10)=0.1,MA(11)=0.1,MA(12)=0.1,MA(13)=0.1,MA(14)=0.1,MA(15)=0.1,MA(16)=0.1,MA(17)=0.1,MA(18)=0.1]
series f6 = x + [AR(99999999999999)=0.5]
series f7 = x + [MA(4000000)=0.5,BACKCAST=1990Q1]
series f8 = x + [AR(1)=C(3),BACKCAST=19X1Q9]
series f9 = x + [AR(1)=C(3),INITMA=]
series f10 = x + [SAR(4)=-,SMA(4)=C(999999)]
series f11 = x + [AR(-1)=C(3)]
series f12 = x + [AR(1)=C(3),,,MA(1)=@COEF(1)]
series f13 = x + []
series f14 = [MA(1)=0.5]
