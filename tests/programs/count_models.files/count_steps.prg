create u 1 12
series y = 0
y.fill 0, 5, 1, 0, 9, 3, 0, 2, 0, 1, 12, 2
series x = 0
x.fill 0.3, 1.2, -0.4, 0.8, 0.1, 2.0, -1.1, 0.2, 0.5, -0.3, 1.5, 0.9
equation p1.count y c x
show p1
' The exponential and normal quasi-likelihoods take the QML covariance
' unless G is given.
equation p2.count(d=e) y c x
show p2
equation p3.count(d=n,v=4) y c x
show p3
equation p4.count(d=n,v=4,g) y c x
show p4
' With V=4 the restricted log likelihood divides the squares by 4 as well.
scalar ybar = @mean(y)
series dev2 = (y - ybar)*(y - ybar)
scalar l0 = -12*log(4)/2 - 12*0.918938533204672742 - @sum(dev2)/8
show l0
' The negative binomial QML with V=1: the log gamma terms cancel.
equation p5.count(d=b,v=1) y c x
show p5
equation p6.count(d=b,v=0.5) y c x
show p6
' ML negative binomial, from zeros (S=0) and from the least-squares start.
equation p7.count(d=b,s=0) y c x
show p7
equation p8.count(d=b) y c x
scalar samefit = @abs(p7.@logl - p8.@logl) < 1e-6
show samefit
' Without the constant there are no likelihood-ratio lines.
equation p9.count y x
show p9
' A dependent that never varies is accepted; its mean is exp(C(1)).
series three = 3
equation p10.count three c
scalar ln3 = @abs(p10.@coefs(1) - log(3)) < 1e-8
show ln3
' A count that is not an integer.
series half = y
half(5) = 2.5
equation p11.count half c x
' The frequencies of 0, 1, 1, 3: three values with counts 1, 2, 1; after
' a value becomes 2.5 the view stops with error 620 at its date.
smpl 1 4
series k = y
k.fill 0, 1, 1, 3
equation c1.count k c
c1.depfreq
k(2) = 2.5
c1.depfreq
smpl @all
' DEPFREQ belongs to the models of a discrete dependent.
equation l1.ls y c x
l1.depfreq
