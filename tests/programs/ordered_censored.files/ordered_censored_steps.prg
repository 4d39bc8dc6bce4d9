create u 1 12
series y = 0
y.fill 1, 2, 1, 3, 2, 3, 1, 2, 3, 3, 1, 2
series x = 0
x.fill 0.3, 1.2, -0.4, 0.8, 0.1, 2.0, -1.1, 0.2, 0.5, -0.3, 1.5, 0.9
' Values 1, 2, 3: two limit points, Limit_2: and Limit_3:; C is dropped.
equation o1.ordered y c x
show o1
show o1.spec
' Without a name the default name is made unique.
o1.makelimits
show limits01
o1.makelimits(v) vl
show vl
o1.makelimits(q)
o1.predict
o1.depfreq
o1.makeresid(g) rg
show rg
' The residuals of an ordered model are its generalized ones; it has no
' standardized kind.
o1.makeresid r0
scalar same0 = @max(@abs(r0 - rg)) = 0
show same0
o1.makeresid(s) r00
' Without regressors: limit points Q(4/12) and Q(8/12), the log
' likelihood 12 log(1/3), and no restricted log likelihood.
equation o0.ordered y
show o0
scalar ok0 = @abs(o0.@coefs(1) - @qnorm(4/12)) < 1e-6 and @abs(o0.@coefs(2) - @qnorm(8/12)) < 1e-6 and @abs(o0.@logl - 12*log(1/3)) < 1e-9
show ok0
' From zeros (S=0) the climb ends where it ends from the binary start.
equation o2.ordered(s=0) y x
scalar same2 = @abs(o2.@logl - o1.@logl) < 1e-9
show same2
' The user's own start values (S) must ascend.
c(1) = 0.5
c(2) = 0.3
c(3) = 0.3
equation o3.ordered(s) y x
' Logit and extreme value.
equation o4.ordered(d=l) y x
equation o5.ordered(d=x) y x
show o5
' A non-integer dependent.
series yh = y / 2
equation o6.ordered yh x
' MAKELIMITS and PREDICT belong to ordered models.
equation l1.ls y c x
l1.makelimits

series yc = 0
yc.fill 0, 1.3, 0, 2.1, 0.4, 3.0, 0, 0.9, 1.7, 0, 2.5, 1.1
' No options: censored at zero from the left.
equation c1.censored yc c x
show c1
show c1.spec
c1.means
c1.makeresid r1
c1.makeresid(s) r2
c1.makeresid(g) r3
group cres yc r1 r2 r3
show cres
' No observation at the limit: least squares, the scale sqrt(SSR/n).
series yp = yc + 5
equation c2.censored yp c x
equation l2.ls yp c x
scalar ok2 = @abs(c2.@coefs(1) - l2.@coefs(1)) < 1e-7 and @abs(c2.@coefs(2) - l2.@coefs(2)) < 1e-7 and @abs(c2.@coefs(3) - @sqrt(l2.@ssr/12)) < 1e-7
show ok2
' A left limit with an NA drops the observation.
series lim = 0
lim(2) = na
equation c3.censored(l=lim) yc c x
scalar n3 = c3.@regobs
show n3
' Indicators: 1 censors at the observation's own value; RESID holds the
' generalized residuals; ordinary and standardized residuals give 615.
series dl = yc = 0
equation c4.censored(l=dl,i) yc c x
show c4
' Indicators of the observations at 0 make the model censored at 0.
scalar same4 = @abs(c4.@logl - c1.@logl) < 1e-9 and @abs(c4.@coefs(2) - c1.@coefs(2)) < 1e-7
show same4
c4.makeresid r4
c4.makeresid(s) r5
' I and T together, truncation, a right limit series.
equation c5.censored(l=dl,i,t) yc c x
equation c6.censored(t) yc c x
show c6
c6.means
series top = 2.2
series yr = (yc > 2.2)*2.2 + (yc <= 2.2)*yc
equation c7.censored(l=0,r=top,d=l) yr c x
show c7
c7.means
' The limits' errors carry the observation: a value below the left limit
' (607), limits out of order (611), both indicators (609), an indicator
' other than 0 or 1 (610).
equation c8.censored(l=0.5) yc c x
equation c9.censored(l=1,r=1) yc c x
series one = 1
equation c10.censored(l=one,r=one,i) yc c x
series two = 2*dl
equation c11.censored(l=two,i) yc c x
' SHOWOPTS on ordered and censored models: the tolerance, the analytic
' derivatives and the start values the optimiser climbs from.
equation o9.ordered(showopts) y x
show o9
equation c12.censored(showopts) yc c x
show c12
' MEANS of a censored model only.
o1.means
' 800 categories and one regressor are more than 750 coefficients.
create u 1 800
series big = @trend
series xb = @trend / 7
equation ob.ordered big xb
