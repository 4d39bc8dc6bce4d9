create fw a 1901 2010
smpl 1901 2000
series y = 0
y.fill 0.547845, 0.787246, 1.324068, 1.39454, -0.649522, 0.754945, -0.817958, -0.893966, -1.259518, -1.02087, -2.247418, 0.232778, 1.316203, 0.644429, 0.509943, 0.255632, 3.192773, 0.348809, 1.036212, -1.452696, 0.467583, 0.002776, -0.239434, -0.694651, -0.694718, -1.717342, -1.946467, -1.260472, -1.667551, 0.09134, 2.880691, 4.0972, 3.655215, 0.535843, 0.243117, 1.112052, -0.369425, -0.670447, -2.367896, -0.639715, -0.157367, 0.131212, 0.375447, 1.445625, 1.453022, 2.420871, 3.075264, -1.635645, 1.397624, 1.841173, 5.213682, 2.005118, 0.814353, 1.314071, -0.558315, -1.343578, -1.112521, -1.405939, 0.711866, -1.073822, -0.144273, -1.844335, -1.217859, -3.554698, 0.528862, 1.515541, -0.169581, -1.742643, -0.700716, 0.69162, 1.177225, -1.157565, 0.077935, -1.877245, -0.60517, -2.307016, -1.175193, 1.703843, 0.483135, -1.643436, -0.044536, 1.394571, 1.594731, 1.292694, 0.03573, 0.791512, -0.411746, 0.982943, 1.747214, -1.269538, -0.179249, -0.307698, 0.43562, 2.256912, 1.043918, -0.317913, 0.502783, 1.497133, 1.458632, 4.440565
sspace fx
fx.append @signal y = sv1 + [var = exp(-1.5)]
fx.append @state sv1 = 0.52*sv1(-1) + [var = exp(0.5)]
fx.forecast @signal yf
fx.ml

' Dynamic forecasts after the estimation sample with their standard
' errors, and the states.
smpl 2001 2010
fx.forecast(m=d) @signal yf @signalse yfse @state sf @statese sfse
= @abs(@elem(yf, "2001") - 2.084433137548446) < 1e-8 and @abs(@elem(yf, "2002") - 1.083905231525192) < 1e-8
= @abs(@elem(yf, "2010") - 0.005794527943116174) < 1e-8
= @abs(@elem(yfse, "2001") - 1.3875132650984108) < 1e-8 and @abs(@elem(yfse, "2010") - 1.5757177297661165) < 1e-8
= @abs(@elem(sf, "2002") - 1.083905231525192) < 1e-8
= @abs(@elem(sfse, "2001") - 1.304631327492799) < 1e-8 and @abs(@elem(sfse, "2010") - 1.5032485502240986) < 1e-8
= @elem(yf, "2000")

' Smoothed from the smoothed state one observation after the sample: the
' state predicted after it, and no data to smooth with, so the dynamic
' values again; the SE of the smoothed signal is that of its state (the
' signal noise is not in it).
fx.forecast(m=s, i=s) @signal ys @signalse yss
= @abs(@elem(ys, "2001") - 2.084433137548446) < 1e-8 and @abs(@elem(ys, "2010") - 0.005794527943116174) < 1e-8
= @abs(@elem(yss, "2001") - 1.304631327492799) < 1e-8 and @abs(@elem(yss, "2010") - 1.5032485502240986) < 1e-8

' A user initial state: mean 1, variance 0.5 at 2001; MPRIOR= keeps its
' meaning beside M=.
vector(1) m0 = 1
sym(1) v0 = 0.5
fx.forecast(mprior=m0, vprior=v0, i=u, m=d) @signal yu @signalse yuse
= @elem(yu, "2001")
= @abs(@elem(yuse, "2001") - 0.850370601648734) < 1e-12
= @abs(@elem(yu, "2003") - 0.2704) < 1e-12 and @abs(@elem(yuse, "2003") - 1.53434798609894) < 1e-12

' One period ahead over the estimation sample is the one-step prediction;
' two periods ahead uses the data up to two observations before.
smpl 1901 2000
fx.forecast(m=n, n=1) @signal y1
vector ps = fx.@pred_signal
= @abs(@elem(y1, "1950") - ps(50)) < 1e-12 and @abs(@elem(y1, "2000") - ps(100)) < 1e-12
smpl 1951 2000
fx.forecast(m=n, n=2) @signal y2 @signalse y2se
= @abs(@elem(y2, "1951") - 0.31335279527188453) < 1e-9 and @abs(@elem(y2, "2000") - 0.36493524728894244) < 1e-9
= @abs(@sum(y2) - 1.7065568171675711) < 1e-9
= @abs(@elem(y2se, "1951") - 1.5271179519576235) < 1e-9
= @elem(y2, "1950")
' Across the end of the estimation sample, one period ahead: after it the
' dynamic forecast.
smpl 1991 2005
fx.forecast(m=n, n=1) @signal y3
= @abs(@elem(y3, "2003") - @elem(yf, "2003")) < 1e-12 and @abs(@elem(y3, "2000") - ps(100)) < 1e-12
' Two periods ahead across the end: 2001 is forecast from the state of 2000
' (the data up to 1999), 2002 from the state after the sample, and from
' 2003 on the origins lie in the extended filter, so the values are the
' dynamic forecast's.
fx.forecast(m=n, n=2) @signal y4 @signalse y4se
= @abs(@elem(y4, "1991") - 0.4315362669993424) < 1e-9 and @abs(@elem(y4, "2001") - 0.3706953866965227) < 1e-9
= @abs(@elem(y4, "2002") - 1.083905231525192) < 1e-9 and @abs(@elem(y4, "2005") - 0.15240574679429425) < 1e-9
= @abs(@sum(y4) - 3.831109265280238) < 1e-9
= @abs(@elem(y4se, "2001") - 1.5271179519576235) < 1e-9 and @abs(@elem(y4se, "2005") - 1.574772757390377) < 1e-9
= @elem(y4, "1990") + @elem(y4, "2006")

' The outputs are NA outside the forecast sample, also where they held values.
smpl 2001 2010
fx.forecast @signal y1
smpl @all
= @elem(y1, "1950")
= @abs(@elem(y1, "2001") - 2.084433137548446) < 1e-8

' Refusals: a horizon of 0, no output, a word without "@", one-step states
' two observations after the sample, a name count that does not fit, "*".
smpl 2001 2010
fx.forecast(m=n, n=0) @signal yz
fx.forecast
fx.forecast yf
smpl 2002 2010
fx.forecast(i=o) @signal yo
fx.forecast(i=e) @signal yo
= @elem(yo, "2005") <> na
fx.forecast @signal a b
fx.forecast @signal *
