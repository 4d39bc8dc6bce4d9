create vw a 1901 2000
series y = 0
y.fill 0.547845, 0.787246, 1.324068, 1.39454, -0.649522, 0.754945, -0.817958, -0.893966, -1.259518, -1.02087, -2.247418, 0.232778, 1.316203, 0.644429, 0.509943, 0.255632, 3.192773, 0.348809, 1.036212, -1.452696, 0.467583, 0.002776, -0.239434, -0.694651, -0.694718, -1.717342, -1.946467, -1.260472, -1.667551, 0.09134, 2.880691, 4.0972, 3.655215, 0.535843, 0.243117, 1.112052, -0.369425, -0.670447, -2.367896, -0.639715, -0.157367, 0.131212, 0.375447, 1.445625, 1.453022, 2.420871, 3.075264, -1.635645, 1.397624, 1.841173, 5.213682, 2.005118, 0.814353, 1.314071, -0.558315, -1.343578, -1.112521, -1.405939, 0.711866, -1.073822, -0.144273, -1.844335, -1.217859, -3.554698, 0.528862, 1.515541, -0.169581, -1.742643, -0.700716, 0.69162, 1.177225, -1.157565, 0.077935, -1.877245, -0.60517, -2.307016, -1.175193, 1.703843, 0.483135, -1.643436, -0.044536, 1.394571, 1.594731, 1.292694, 0.03573, 0.791512, -0.411746, 0.982943, 1.747214, -1.269538, -0.179249, -0.307698, 0.43562, 2.256912, 1.043918, -0.317913, 0.502783, 1.497133, 1.458632, 4.440565

' Fixed AR(1) 0.5 observed with noise, unit variances, stationary start.
sspace fx
fx.append @signal y = sv1 + [var = 1]
fx.append @state sv1 = 0.5*sv1(-1) + [var = 1]
' No estimates yet: the members are refused.
vector early = fx.@pred_state
fx.ml
vector ps = fx.@pred_state
vector pv = fx.@pred_statecov
vector pe = fx.@pred_err
vector pf = fx.@pred_errcov
vector cs = fx.@curr_state
vector cv = fx.@curr_statecov
vector cg = fx.@curr_gain
vector ss = fx.@sm_state
vector sv = fx.@sm_statecov
vector se = fx.@sm_signalerr
vector su = fx.@sm_stateerr
= @rows(ps)
= @abs(@sum(ps) - 6.899244507106382) < 1e-9 and @abs(ps(100) - 0.4880964028332847) < 1e-9
= @abs(@sum(pv) - 113.4894310501393) < 1e-9 and @abs(pv(1) - 4/3) < 1e-12
= @abs(@sum(pe) - 17.816779492893616) < 1e-9 and @abs(pe(100) - 3.9524685971667157) < 1e-9
= @abs(@sum(pf) - 213.48943105013936) < 1e-9 and @abs(pf(100) - 2.1327822185373186) < 1e-9
= @abs(@sum(cs) - 16.38585561316957) < 1e-9 and @abs(cs(1) - 0.31305428571428573) < 1e-9
= @abs(@sum(cv) - 53.155519741373226) < 1e-9 and @abs(cv(1) - 0.5714285714285714) < 1e-12
= @abs(@sum(cg) - 26.577759870686613) < 1e-9 and @abs(cg(1) - 0.2857142857142857) < 1e-12
= @abs(@sum(ss) - 19.168078252436647) < 1e-9 and @abs(ss(1) - 0.4363381388599441) < 1e-9
= @abs(@sum(sv) - 49.687943478069606) < 1e-9 and @abs(sv(100) - 0.5311288741492748) < 1e-9
= @abs(@sum(se) - 5.54794574756335) < 1e-9 and @abs(se(100) - 1.8531984010431946) < 1e-9
= @abs(@sum(su) - 10.441384286836785) < 1e-9 and @abs(su(1) - 0.4314934860098042) < 1e-9
= su(100)

' Two signals, the second missing in 1910: the rows over both signals.
series y2 = cos(0.3*(@trend))
smpl 1910 1910
y2 = na
smpl @all
sspace tw
tw.append @signal y = sv1 + [var = 1]
tw.append @signal y2 = sv1 + [var = 2]
tw.append @state sv1 = 0.5*sv1(-1) + [var = 1]
tw.ml
matrix we = tw.@pred_err
matrix wf = tw.@pred_errcov
matrix wg = tw.@curr_gain
= @columns(we)
= @columns(wf)
= @abs(we(10,1) - (-0.6318472162203702)) < 1e-9
= we(10,2)
= @abs(wf(10,1) - 2.1039125638299847) < 1e-9
= wf(10,2)
= wf(10,3)
= @abs(wg(10,1) - 0.26234753829798185) < 1e-9
= wg(10,2)
= @abs(wf(11,2) - 1.1311737691489911) < 1e-9
= @abs(wg(11,2) - 0.10486412351677839) < 1e-9
' The covariance and correlation of the standardized one-step residuals
' over the 99 observations with both signals: 0.988518, -0.096443,
' 0.181483 and -0.227699.
show tw.residcov
show tw.residcor

' The gradients of the estimated AR(1) plus noise at the estimates.
sspace ss1
ss1.append @signal y = sv1 + [var = exp(c(1))]
ss1.append @state sv1 = c(2)*sv1(-1) + [var = exp(c(3))]
c(1) = 0
c(2) = 0.5
c(3) = 0
ss1.ml(c=1e-9)
c(2) = 7
ss1.makegrads g1 g2
= @abs(@elem(g1, "1901") - (-0.03959692885802113)) < 1e-4
= @abs(@elem(g2, "1950") - 0.6961712384456752) < 1e-4
= @abs(@elem(grad01, "2000") - 2.7408334927425666) < 1e-4
= @abs(@sum(g1)) < 1e-3 and @abs(@sum(g2)) < 1e-3
' The user's coefficient values stay.
= c(2)
ss1.makegrads(n=gg) h1 h2 h3
= gg.@count
ss1.makegrads g1(-1)
= c(2)
show ss1.grads(t)
show ss1.grads(g)
ss1.grads(g, t)
= c(2)

' The initial and final states: the final state of the fixed model is the
' prediction after the sample, 1.293683299478403, with the variance
' (1 + sqrt(65))/8 = 1.1327822185373186 (statsmodels); without estimates
' the initial state is the prior or the specification's own: the stationary
' variance 4/3 of an AR(1) 0.5, NA (diffuse) for a random walk.
show fx.statefinal
show fx.statefinal(c)
show fx.stateinit(c)
sspace un
un.append @signal y = sv1 + [var = 1]
un.append @state sv1 = 0.5*sv1(-1) + [var = 1]
show un.stateinit
show un.stateinit(c)
un.statefinal
vector(1) m0 = 0.25
un.append @mprior m0
show un.stateinit
sspace rw
rw.append @signal y = sv1 + [var = 1]
rw.append @state sv1 = sv1(-1) + [var = 1]
show rw.stateinit(c)
