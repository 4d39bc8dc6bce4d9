create sw a 1901 2010
smpl 1901 2000
series y = 0
y.fill 0.547845, 0.787246, 1.324068, 1.39454, -0.649522, 0.754945, -0.817958, -0.893966, -1.259518, -1.02087, -2.247418, 0.232778, 1.316203, 0.644429, 0.509943, 0.255632, 3.192773, 0.348809, 1.036212, -1.452696, 0.467583, 0.002776, -0.239434, -0.694651, -0.694718, -1.717342, -1.946467, -1.260472, -1.667551, 0.09134, 2.880691, 4.0972, 3.655215, 0.535843, 0.243117, 1.112052, -0.369425, -0.670447, -2.367896, -0.639715, -0.157367, 0.131212, 0.375447, 1.445625, 1.453022, 2.420871, 3.075264, -1.635645, 1.397624, 1.841173, 5.213682, 2.005118, 0.814353, 1.314071, -0.558315, -1.343578, -1.112521, -1.405939, 0.711866, -1.073822, -0.144273, -1.844335, -1.217859, -3.554698, 0.528862, 1.515541, -0.169581, -1.742643, -0.700716, 0.69162, 1.177225, -1.157565, 0.077935, -1.877245, -0.60517, -2.307016, -1.175193, 1.703843, 0.483135, -1.643436, -0.044536, 1.394571, 1.594731, 1.292694, 0.03573, 0.791512, -0.411746, 0.982943, 1.747214, -1.269538, -0.179249, -0.307698, 0.43562, 2.256912, 1.043918, -0.317913, 0.502783, 1.497133, 1.458632, 4.440565
' AR(1) plus noise at fixed values, stationary start.
sspace fx
fx.append @signal y = sv1 + [var = exp(-1.5)]
fx.append @state sv1 = 0.52*sv1(-1) + [var = exp(0.5)]
' Without estimates nothing is made.
fx.makestates(t=smooth) s1
fx.ml

' Smoothed states and their standard errors, one-step predicted signals
' and standardized residuals, NA outside 1901 2000.
fx.makestates(t=smooth) s1
fx.makestates(t=smoothse) s1se
fx.makesignals(t=pred) y_f
fx.makesignals(t=stdresid) y_r
fx.makestates(t=filt) s1c
= @abs(@sum(s1) - 23.819950811043235) < 1e-9 and @abs(@elem(s1, "1950") - 1.9269176949509066) < 1e-9
= @abs(@sum(s1se) - 43.80559316251462) < 1e-9 and @abs(@elem(s1se, "1901") - 0.4441501341048427) < 1e-9
= @abs(@sum(y_f) - 9.881280257411236) < 1e-9 and @abs(@elem(y_f, "2000") - 0.712875743647159) < 1e-9
= @abs(@sum(y_r) - 10.644288731475774) < 1e-9 and @abs(@elem(y_r, "1901") - 0.34767935536562417) < 1e-9
= @abs(@sum(s1c) - 23.010987297999392) < 1e-9 and @abs(@elem(s1c, "1950") - 1.6976223835860407) < 1e-9
= @elem(s1se, "2001")
' A series that held values elsewhere is NA there afterwards.
smpl @all
series old = 5
smpl 1901 2000
fx.makestates(t=pred) old
= @elem(old, "2005")
' The member holds the same rows as the series.
vector v = fx.@sm_state
= @rows(v)
= @abs(v(50) - @elem(s1, "1950")) < 1e-12
vector w = fx.@pred_err
= @abs(w(100) - (@elem(y, "2000") - @elem(y_f, "2000"))) < 1e-12

' A name pattern puts each state or signal name into the wildcard; N=
' names the group of the series made.
fx.makestates(n=gs) *_s
= gs.@count
' The one-step state is the one-step signal here (y = sv1).
= @abs(@elem(sv1_s, "1950") - 0.6026015293690087) < 1e-9

' Types a kind does not offer, an unknown type, and names that do not fit.
fx.makesignals(t=filt) x1
fx.makestates(t=stdresid) x2
fx.makestates(t=bogus) x3
fx.makesignals
fx.makesignals a b
fx.makesignals *
fx.makestates s1(-1)

' The state and signal graphs: a band of two RMSE, none for residuals;
' a standard-error type has no graph.
show fx.stategraphs(t=smooth)
show fx.signalgraphs(t=pred)
show fx.stategraphs(t=resid)
fx.stategraphs(t=smoothse)
fx.signalgraphs(t=predse)

' The estimates go into C only for the run: a failing run leaves C too.
sspace ss1
ss1.append @signal y = sv1 + [var = exp(c(1))]
ss1.append @state sv1 = c(2)*sv1(-1) + [var = exp(c(3))]
c(1) = 0
c(2) = 0.5
c(3) = 0
ss1.ml(c=1e-9)
c(2) = 7
ss1.makestates(t=smooth) s2
= c(2)
ss1.makestates s2(-1)
= c(2)
