create q 1960q1 2009q4
series w1 = sin(7.13*@trend*@trend + 3.1*@trend)
series w2 = cos(5.71*@trend*@trend + 1.7*@trend)
series a1 = w1 + 0.8*w1(-1) + 0.3*w2(-1)
series a2 = w2 + 0.5*w1(-1) + 0.4*w2(-2)

var v
show v.qstats(4)
v.ls 1 2 a1 a2
show v.qstats(6)
show v.qstats(2)
show v.qstats(3, save=qq)
show qq
show v.qstats(3, save=qq)
show v.arlm(3)
show v.jbera(factor=chol)
show v.jbera(factor=cov, save=jb)
show jb
show v.jbera(factor=cor)
show v.jbera(factor=svar)
show v.white
show v.white(c)
