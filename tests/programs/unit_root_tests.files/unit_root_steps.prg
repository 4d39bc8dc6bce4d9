create u 1 100
series e = sin(@trend*1.7) + cos(@trend*@trend*0.3)
series y = 0
smpl 2 100
y = y(-1) + e
smpl @all
y.uroot(dif=1)
y.uroot(pp,4)
y.uroot(pp,b=a,hac=qs)
y.uroot(kpss,hac=argls,2)
y.uroot(i1=3,4)
y.uroot(dfgls,trend)
y.uroot(ers)
y.uroot(np)
y.uroot(kpss,none)
y.uroot(foo)
y.uroot(minlag=2)
y.uroot(i1=13)
y.uroot(pp,hac=ar,b=-2)
y.uroot(save=e)
matrix(3,3) m
y.uroot(4,save=m)
show m
y.uroot(pp,hac=qs,b=3.4567)
smpl 61 100
y.uroot(ers)
y.uroot(dfgls,trend,1)
