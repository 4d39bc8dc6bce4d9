' Ordered and censored models against statsmodels and scipy (tests/
' estimation/ordered_censored_reference.py writes this program): a failure
' is counted when an estimate, standard error or log likelihood is not
' within 1e-7 of the reference (relative when above 1). B: the inverse
' outer product of the scores; H: the QML sandwich.
create u 1 200
series x1 = 0
x1.fill 0.114028, -0.176703, 0.189627, 1.340822, -0.046176, -0.315107, -1.782722, -0.385374, 0.277519, 0.231947, -2.236673, -0.138620, 1.086570, 0.431285, -0.192659, -0.326222, 3.042860, -0.217963, 0.532772, 0.174133, 1.878410, 2.422784, 0.625028, -0.240642, 0.010401, -1.341585, -0.628964, -0.662124, -1.651816, -1.058928, 0.458693, 1.244827, 0.573781, -0.544182, -0.076156, 0.076767, -1.169476, -0.102193, -0.709568, -0.398469, -0.654293, -0.805911, -0.281226, 0.053802, -0.442570, -0.106817, 1.205016, -2.170625, 0.332691, -0.919809, 1.968696, 0.557006, -1.171273, 0.542005, -1.927173, -0.549465, 0.619158, -0.433247, 1.713084, -0.676847, 1.370545, 0.135070, 0.435703, -2.241357, 0.675337, -0.015830, 0.060946, 0.195369, -0.401498, 0.109317, -0.314414, -2.963687, -0.033254, -0.892780, 0.779174, -0.658253, 1.269913, 2.054939, 0.216074, -1.985610, -0.272926, -0.076715, 0.925790, 0.295896, 0.399596, 0.319660, -1.084100, -0.761640, 1.597911, -0.317355, -0.088220, -1.673236, 0.876574, 1.737134, 1.260776, -0.415672, -0.509102, -0.330589, -1.310223, 0.874234, 0.456623, 0.608972, 0.522341, -0.498774, -0.837900, 1.435838, -0.096703, -1.011420, -1.071567, -0.169354, 0.386419, 0.664330, 0.206375, -0.013462, 0.454490, 0.051760, 0.396858, -0.007760, 0.243769, -2.018998, 0.079257, -1.210850, 0.615360, 0.015481, -0.351542, -0.151948, -0.992444, 0.279534, 0.165443, 1.180752, 1.856799, 1.341723, 1.025253, -1.266144, -0.375790, 0.837808, -0.169291, -0.985001, -1.388157, 0.939229, 0.590725, 0.519693, 0.057269, 0.982284, 0.825269, 1.241370, 0.356824, -1.377021, 1.060872, 1.784991, 1.834810, -0.987594, 0.659713, -0.345494, 0.367097, -1.592402, -0.975044, 0.066152, 0.082937, -0.071323, -0.868068, -1.083894, -0.199748, -0.665117, 1.221721, 1.536190, -1.288081, -1.746102, 0.949740, 0.869828, 1.005840, 0.213255, -0.744831, -1.236197, -0.414395, -0.920457, -0.944834, 1.593678, 0.268352, -0.272141, 0.212268, 1.334280, -0.165061, 0.458108, -1.023130, 0.734546, 0.080485, 1.273381, -0.645693, -1.343873, 0.602284, 1.106962, -0.987263, 1.053152, -0.571746, -0.010084, 0.899827, 1.124559, 1.273687, 1.986411
series x2 = 0
x2.fill 1.985390, 1.989838, 0.029154, 1.928987, 0.555142, 0.825346, 0.405693, 1.901870, 0.737522, 1.594818, 0.216796, 0.621162, 0.650953, 1.729582, 1.235473, 0.149014, 1.906967, 0.069206, 0.025138, 0.999943, 1.693279, 0.443064, 0.330003, 1.294140, 1.769492, 1.378402, 0.066409, 1.959627, 1.491811, 1.533761, 1.159971, 0.345371, 1.281823, 0.989650, 0.403791, 0.724311, 0.500121, 1.897282, 0.214511, 1.202971, 1.287133, 1.091410, 0.782820, 1.928649, 0.800815, 1.641639, 1.343688, 1.465848, 0.280440, 1.972877, 1.724463, 0.358267, 1.207426, 1.316617, 1.382303, 0.065418, 1.307969, 1.842686, 1.511847, 1.904792, 1.124494, 0.599010, 0.533776, 0.304672, 1.310305, 0.145999, 1.570076, 1.073901, 1.717893, 1.572207, 1.803916, 1.880722, 1.361410, 0.608543, 1.658111, 1.404745, 1.507476, 0.777286, 0.560781, 0.316041, 0.621036, 0.253185, 0.444299, 1.849265, 0.584127, 0.662857, 1.190911, 0.334169, 1.474575, 1.600039, 1.877067, 1.451157, 0.238887, 1.355166, 0.755666, 0.984439, 1.189731, 1.951247, 1.139338, 1.238632, 0.852291, 0.278420, 0.598112, 1.559591, 1.949523, 0.016363, 0.645759, 1.134158, 1.334012, 0.158598, 1.310055, 0.315790, 1.752872, 1.573629, 1.681096, 0.637667, 1.644452, 1.822274, 0.724974, 0.527155, 0.541674, 1.236368, 1.241502, 0.062771, 1.466917, 1.076292, 1.048074, 1.485997, 1.504223, 0.808528, 0.326740, 0.200040, 0.491289, 0.666083, 0.540831, 1.352787, 0.164960, 0.136882, 1.887835, 1.469950, 0.915628, 1.310930, 0.809622, 1.886413, 0.778846, 0.013817, 0.297469, 1.743965, 0.122244, 0.352668, 1.282302, 0.252949, 1.714507, 0.028663, 0.810415, 0.934114, 0.067139, 0.508930, 1.786934, 1.977026, 0.624546, 1.848665, 1.605063, 1.684039, 0.038304, 0.243184, 0.134167, 1.541912, 0.096488, 1.030220, 1.424428, 1.785626, 0.415002, 1.449660, 1.291092, 1.992150, 1.211686, 0.942517, 1.427836, 1.932283, 1.048464, 1.045958, 0.715534, 1.198369, 0.647178, 1.282133, 1.195919, 1.605489, 0.880022, 0.602159, 1.238339, 0.815335, 0.056111, 0.600928, 1.167178, 0.821255, 0.851076, 1.749341, 0.935749, 1.417698
series y3 = 0
y3.fill 1, 1, 3, 1, 2, 1, 1, 2, 1, 3, 1, 1, 3, 2, 2, 3, 3, 3, 2, 3, 3, 3, 3, 2, 2, 1, 2, 1, 1, 1, 2, 3, 2, 1, 2, 1, 1, 2, 2, 2, 2, 1, 2, 2, 1, 1, 3, 1, 2, 1, 3, 2, 2, 3, 1, 1, 2, 1, 2, 1, 2, 1, 2, 1, 3, 2, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1, 3, 3, 3, 1, 3, 2, 3, 3, 1, 2, 1, 1, 3, 1, 1, 1, 3, 3, 3, 2, 1, 2, 1, 3, 2, 2, 3, 1, 1, 3, 2, 2, 1, 1, 1, 3, 1, 1, 3, 2, 1, 2, 1, 1, 3, 1, 1, 3, 2, 1, 2, 1, 1, 3, 3, 3, 3, 2, 1, 2, 1, 1, 1, 3, 2, 1, 2, 1, 2, 3, 3, 1, 3, 3, 3, 1, 2, 2, 3, 1, 2, 2, 1, 1, 1, 2, 2, 1, 2, 3, 1, 1, 3, 3, 2, 1, 1, 1, 1, 1, 1, 3, 1, 3, 2, 2, 1, 1, 1, 1, 2, 3, 2, 1, 1, 2, 1, 2, 2, 2, 2, 2, 3, 3
series y4 = 0
y4.fill 0, 0, 3, 1, 2, 0, 0, 1, 0, 3, 0, 1, 3, 2, 2, 2, 3, 3, 2, 3, 3, 3, 2, 1, 1, 0, 2, 1, 0, 0, 2, 3, 2, 1, 1, 0, 0, 2, 2, 2, 2, 0, 2, 2, 1, 1, 3, 0, 1, 0, 3, 2, 2, 3, 0, 1, 2, 0, 2, 0, 2, 0, 2, 1, 2, 2, 0, 0, 2, 2, 1, 0, 1, 1, 0, 0, 3, 2, 2, 0, 2, 2, 3, 3, 1, 1, 0, 0, 3, 0, 0, 0, 3, 3, 3, 2, 0, 1, 0, 2, 2, 2, 3, 0, 0, 3, 2, 1, 0, 0, 0, 3, 1, 1, 2, 2, 0, 2, 1, 0, 2, 0, 1, 3, 1, 1, 1, 1, 0, 3, 3, 3, 3, 1, 0, 1, 1, 0, 0, 3, 1, 0, 2, 1, 2, 3, 2, 0, 2, 3, 3, 1, 1, 2, 2, 0, 2, 2, 1, 0, 0, 2, 1, 0, 2, 2, 1, 0, 3, 2, 1, 0, 0, 0, 0, 0, 0, 3, 0, 3, 1, 1, 0, 0, 1, 1, 2, 2, 2, 0, 0, 1, 0, 2, 1, 2, 2, 1, 3, 3
series yc = 0
yc.fill 0.000000, 0.000000, 1.733846, 0.000000, 0.330775, 0.000000, 0.000000, 0.000000, 0.000000, 1.482590, 0.000000, 0.000000, 2.259629, 0.325220, 0.365988, 0.804088, 2.704428, 1.233835, 0.215968, 2.015228, 1.705364, 3.474968, 1.054143, 0.000000, 0.000000, 0.000000, 0.626700, 0.000000, 0.000000, 0.000000, 0.233190, 2.430298, 0.430746, 0.000000, 0.000000, 0.000000, 0.000000, 0.224401, 0.662706, 0.527859, 0.123049, 0.000000, 0.545397, 0.134704, 0.000000, 0.000000, 2.074686, 0.000000, 0.000000, 0.000000, 2.050115, 0.625176, 0.582587, 1.231591, 0.000000, 0.000000, 0.470528, 0.000000, 0.455172, 0.000000, 0.479723, 0.000000, 0.548683, 0.000000, 1.123736, 0.516372, 0.000000, 0.000000, 0.106417, 0.040929, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 1.256913, 0.921654, 0.859693, 0.000000, 0.736456, 0.196533, 1.626679, 1.563846, 0.000000, 0.000000, 0.000000, 0.000000, 2.936122, 0.000000, 0.000000, 0.000000, 2.243488, 1.748498, 1.361073, 0.083657, 0.000000, 0.000000, 0.000000, 1.006358, 0.278927, 0.443007, 2.054260, 0.000000, 0.000000, 1.319645, 0.699877, 0.000000, 0.000000, 0.000000, 0.000000, 1.854168, 0.000000, 0.000000, 0.811927, 0.074028, 0.000000, 0.273405, 0.000000, 0.000000, 0.933097, 0.000000, 0.000000, 1.517400, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 1.798667, 1.544959, 1.345521, 2.260812, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 1.276276, 0.000000, 0.000000, 0.155478, 0.000000, 0.630885, 3.231139, 0.818927, 0.000000, 0.745894, 2.854224, 1.425794, 0.000000, 0.000000, 0.083081, 0.718144, 0.000000, 0.005822, 0.536008, 0.000000, 0.000000, 0.000000, 0.172211, 0.000000, 0.000000, 0.403077, 1.100957, 0.000000, 0.000000, 2.276125, 0.757982, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 2.612105, 0.000000, 1.686524, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.451808, 0.938355, 0.482942, 0.000000, 0.000000, 0.000000, 0.000000, 0.230991, 0.000000, 0.315049, 0.417839, 0.000000, 2.343271, 1.508375
series upper = 0
upper.fill 1.992695, 1.994919, 1.014577, 1.964494, 1.277571, 1.412673, 1.202846, 1.950935, 1.368761, 1.797409, 1.108398, 1.310581, 1.325476, 1.864791, 1.617736, 1.074507, 1.953484, 1.034603, 1.012569, 1.499972, 1.846640, 1.221532, 1.165002, 1.647070, 1.884746, 1.689201, 1.033205, 1.979814, 1.745906, 1.766880, 1.579986, 1.172686, 1.640912, 1.494825, 1.201896, 1.362156, 1.250060, 1.948641, 1.107256, 1.601486, 1.643566, 1.545705, 1.391410, 1.964324, 1.400408, 1.820820, 1.671844, 1.732924, 1.140220, 1.986438, 1.862232, 1.179134, 1.603713, 1.658308, 1.691152, 1.032709, 1.653984, 1.921343, 1.755924, 1.952396, 1.562247, 1.299505, 1.266888, 1.152336, 1.655152, 1.073000, 1.785038, 1.536950, 1.858946, 1.786103, 1.901958, 1.940361, 1.680705, 1.304272, 1.829056, 1.702372, 1.753738, 1.388643, 1.280390, 1.158021, 1.310518, 1.126592, 1.222150, 1.924632, 1.292064, 1.331428, 1.595456, 1.167084, 1.737287, 1.800019, 1.938534, 1.725579, 1.119444, 1.677583, 1.377833, 1.492220, 1.594866, 1.975624, 1.569669, 1.619316, 1.426146, 1.139210, 1.299056, 1.779796, 1.974762, 1.008182, 1.322880, 1.567079, 1.667006, 1.079299, 1.655028, 1.157895, 1.876436, 1.786814, 1.840548, 1.318834, 1.822226, 1.911137, 1.362487, 1.263578, 1.270837, 1.618184, 1.620751, 1.031386, 1.733458, 1.538146, 1.524037, 1.742999, 1.752112, 1.404264, 1.163370, 1.100020, 1.245644, 1.333042, 1.270416, 1.676394, 1.082480, 1.068441, 1.943918, 1.734975, 1.457814, 1.655465, 1.404811, 1.943206, 1.389423, 1.006908, 1.148734, 1.871982, 1.061122, 1.176334, 1.641151, 1.126474, 1.857254, 1.014331, 1.405208, 1.467057, 1.033570, 1.254465, 1.893467, 1.988513, 1.312273, 1.924332, 1.802532, 1.842020, 1.019152, 1.121592, 1.067084, 1.770956, 1.048244, 1.515110, 1.712214, 1.892813, 1.207501, 1.724830, 1.645546, 1.996075, 1.605843, 1.471258, 1.713918, 1.966142, 1.524232, 1.522979, 1.357767, 1.599184, 1.323589, 1.641066, 1.597960, 1.802744, 1.440011, 1.301080, 1.619170, 1.407668, 1.028056, 1.300464, 1.583589, 1.410628, 1.425538, 1.874671, 1.467874, 1.708849
series ylr = 0
ylr.fill 0.000000, 0.000000, 1.014577, 0.000000, 0.330775, 0.000000, 0.000000, 0.000000, 0.000000, 1.482590, 0.000000, 0.000000, 1.325476, 0.325220, 0.365988, 0.804088, 1.953484, 1.034603, 0.215968, 1.499972, 1.705364, 1.221532, 1.054143, 0.000000, 0.000000, 0.000000, 0.626700, 0.000000, 0.000000, 0.000000, 0.233190, 1.172686, 0.430746, 0.000000, 0.000000, 0.000000, 0.000000, 0.224401, 0.662706, 0.527859, 0.123049, 0.000000, 0.545397, 0.134704, 0.000000, 0.000000, 1.671844, 0.000000, 0.000000, 0.000000, 1.862232, 0.625176, 0.582587, 1.231591, 0.000000, 0.000000, 0.470528, 0.000000, 0.455172, 0.000000, 0.479723, 0.000000, 0.548683, 0.000000, 1.123736, 0.516372, 0.000000, 0.000000, 0.106417, 0.040929, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 1.256913, 0.921654, 0.859693, 0.000000, 0.736456, 0.196533, 1.222150, 1.563846, 0.000000, 0.000000, 0.000000, 0.000000, 1.737287, 0.000000, 0.000000, 0.000000, 1.119444, 1.677583, 1.361073, 0.083657, 0.000000, 0.000000, 0.000000, 1.006358, 0.278927, 0.443007, 1.299056, 0.000000, 0.000000, 1.008182, 0.699877, 0.000000, 0.000000, 0.000000, 0.000000, 1.157895, 0.000000, 0.000000, 0.811927, 0.074028, 0.000000, 0.273405, 0.000000, 0.000000, 0.933097, 0.000000, 0.000000, 1.031386, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 1.404264, 1.163370, 1.100020, 1.245644, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 1.276276, 0.000000, 0.000000, 0.155478, 0.000000, 0.630885, 1.006908, 0.818927, 0.000000, 0.745894, 1.176334, 1.425794, 0.000000, 0.000000, 0.083081, 0.718144, 0.000000, 0.005822, 0.536008, 0.000000, 0.000000, 0.000000, 0.172211, 0.000000, 0.000000, 0.403077, 1.100957, 0.000000, 0.000000, 1.048244, 0.757982, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 1.471258, 0.000000, 1.686524, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.451808, 0.938355, 0.482942, 0.000000, 0.000000, 0.000000, 0.000000, 0.230991, 0.000000, 0.315049, 0.417839, 0.000000, 1.467874, 1.508375
equation eqoprobit.ordered(c=1e-13) y3 c x1 x2
equation eqoprobith.ordered(h,c=1e-13) y3 x1 x2
equation eqologit.ordered(d=l,c=1e-13) y4 x1 x2
equation eqoextreme.ordered(d=x,c=1e-13) y3 x1 x2
equation eqtobit.censored(c=1e-13) yc c x1 x2
equation eqtobitb.tobit(b,c=1e-13,m=1000) yc c x1 x2
equation eqclogit.censored(d=l,c=1e-13) yc c x1 x2
equation eqcextreme.censored(d=x,c=1e-13) yc c x1 x2
equation eqtwo.censored(l=0,r=upper,c=1e-13) ylr c x1 x2
equation eqtrunc.censored(t,c=1e-13) yc c x1 x2
show eqoprobit
show eqtobit
show eqtrunc
scalar failures = 0
if @abs(eqoprobit.@coefs(1) - (1.09189351415184)) > 1.09e-07 then
  failures = failures + 1
  scalar off = eqoprobit.@coefs(1)
  show off
endif
if @abs(eqoprobit.@coefs(2) - (-0.588575062241727)) > 1e-7 then
  failures = failures + 1
  scalar off = eqoprobit.@coefs(2)
  show off
endif
if @abs(eqoprobit.@coefs(3) - (-0.87752169324104)) > 1e-7 then
  failures = failures + 1
  scalar off = eqoprobit.@coefs(3)
  show off
endif
if @abs(eqoprobit.@coefs(4) - (0.42800677941951)) > 1e-7 then
  failures = failures + 1
  scalar off = eqoprobit.@coefs(4)
  show off
endif
if @abs(eqoprobit.@stderrs(1) - (0.120838574241153)) > 1e-7 then
  failures = failures + 1
  scalar off = eqoprobit.@stderrs(1)
  show off
endif
if @abs(eqoprobit.@stderrs(2) - (0.154518344230213)) > 1e-7 then
  failures = failures + 1
  scalar off = eqoprobit.@stderrs(2)
  show off
endif
if @abs(eqoprobit.@stderrs(3) - (0.196337997806672)) > 1e-7 then
  failures = failures + 1
  scalar off = eqoprobit.@stderrs(3)
  show off
endif
if @abs(eqoprobit.@stderrs(4) - (0.188982650543613)) > 1e-7 then
  failures = failures + 1
  scalar off = eqoprobit.@stderrs(4)
  show off
endif
if @abs(eqoprobit.@logl - (-155.596001358242)) > 1.56e-05 then
  failures = failures + 1
  scalar off = eqoprobit.@logl
  show off
endif
if @abs(eqoprobith.@coefs(1) - (1.09189351415184)) > 1.09e-07 then
  failures = failures + 1
  scalar off = eqoprobith.@coefs(1)
  show off
endif
if @abs(eqoprobith.@coefs(2) - (-0.588575062241727)) > 1e-7 then
  failures = failures + 1
  scalar off = eqoprobith.@coefs(2)
  show off
endif
if @abs(eqoprobith.@coefs(3) - (-0.87752169324104)) > 1e-7 then
  failures = failures + 1
  scalar off = eqoprobith.@coefs(3)
  show off
endif
if @abs(eqoprobith.@coefs(4) - (0.42800677941951)) > 1e-7 then
  failures = failures + 1
  scalar off = eqoprobith.@coefs(4)
  show off
endif
if @abs(eqoprobith.@stderrs(1) - (0.102010677929782)) > 1e-7 then
  failures = failures + 1
  scalar off = eqoprobith.@stderrs(1)
  show off
endif
if @abs(eqoprobith.@stderrs(2) - (0.157234139941994)) > 1e-7 then
  failures = failures + 1
  scalar off = eqoprobith.@stderrs(2)
  show off
endif
if @abs(eqoprobith.@stderrs(3) - (0.187137374048599)) > 1e-7 then
  failures = failures + 1
  scalar off = eqoprobith.@stderrs(3)
  show off
endif
if @abs(eqoprobith.@stderrs(4) - (0.180723263499933)) > 1e-7 then
  failures = failures + 1
  scalar off = eqoprobith.@stderrs(4)
  show off
endif
if @abs(eqoprobith.@logl - (-155.596001358242)) > 1.56e-05 then
  failures = failures + 1
  scalar off = eqoprobith.@logl
  show off
endif
if @abs(eqologit.@coefs(1) - (1.73602806172867)) > 1.74e-07 then
  failures = failures + 1
  scalar off = eqologit.@coefs(1)
  show off
endif
if @abs(eqologit.@coefs(2) - (-1.11429686189794)) > 1.11e-07 then
  failures = failures + 1
  scalar off = eqologit.@coefs(2)
  show off
endif
if @abs(eqologit.@coefs(3) - (-2.34400466078624)) > 2.34e-07 then
  failures = failures + 1
  scalar off = eqologit.@coefs(3)
  show off
endif
if @abs(eqologit.@coefs(4) - (-0.864277715489192)) > 1e-7 then
  failures = failures + 1
  scalar off = eqologit.@coefs(4)
  show off
endif
if @abs(eqologit.@coefs(5) - (1.25356835832478)) > 1.25e-07 then
  failures = failures + 1
  scalar off = eqologit.@coefs(5)
  show off
endif
if @abs(eqologit.@stderrs(1) - (0.191015548764525)) > 1e-7 then
  failures = failures + 1
  scalar off = eqologit.@stderrs(1)
  show off
endif
if @abs(eqologit.@stderrs(2) - (0.249835144541134)) > 1e-7 then
  failures = failures + 1
  scalar off = eqologit.@stderrs(2)
  show off
endif
if @abs(eqologit.@stderrs(3) - (0.34128289455659)) > 1e-7 then
  failures = failures + 1
  scalar off = eqologit.@stderrs(3)
  show off
endif
if @abs(eqologit.@stderrs(4) - (0.302437436193649)) > 1e-7 then
  failures = failures + 1
  scalar off = eqologit.@stderrs(4)
  show off
endif
if @abs(eqologit.@stderrs(5) - (0.311505472098738)) > 1e-7 then
  failures = failures + 1
  scalar off = eqologit.@stderrs(5)
  show off
endif
if @abs(eqologit.@logl - (-209.781740600332)) > 2.1e-05 then
  failures = failures + 1
  scalar off = eqologit.@logl
  show off
endif
if @abs(eqoextreme.@coefs(1) - (1.14678376590667)) > 1.15e-07 then
  failures = failures + 1
  scalar off = eqoextreme.@coefs(1)
  show off
endif
if @abs(eqoextreme.@coefs(2) - (-0.504138765209318)) > 1e-7 then
  failures = failures + 1
  scalar off = eqoextreme.@coefs(2)
  show off
endif
if @abs(eqoextreme.@coefs(3) - (-1.28059260990198)) > 1.28e-07 then
  failures = failures + 1
  scalar off = eqoextreme.@coefs(3)
  show off
endif
if @abs(eqoextreme.@coefs(4) - (0.121913099486207)) > 1e-7 then
  failures = failures + 1
  scalar off = eqoextreme.@coefs(4)
  show off
endif
if @abs(eqoextreme.@stderrs(1) - (0.132903576267092)) > 1e-7 then
  failures = failures + 1
  scalar off = eqoextreme.@stderrs(1)
  show off
endif
if @abs(eqoextreme.@stderrs(2) - (0.154458891553282)) > 1e-7 then
  failures = failures + 1
  scalar off = eqoextreme.@stderrs(2)
  show off
endif
if @abs(eqoextreme.@stderrs(3) - (0.220587754714445)) > 1e-7 then
  failures = failures + 1
  scalar off = eqoextreme.@stderrs(3)
  show off
endif
if @abs(eqoextreme.@stderrs(4) - (0.19371788965473)) > 1e-7 then
  failures = failures + 1
  scalar off = eqoextreme.@stderrs(4)
  show off
endif
if @abs(eqoextreme.@logl - (-156.625254866395)) > 1.57e-05 then
  failures = failures + 1
  scalar off = eqoextreme.@logl
  show off
endif
if @abs(eqtobit.@coefs(1) - (0.448386294615686)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtobit.@coefs(1)
  show off
endif
if @abs(eqtobit.@coefs(2) - (0.985450416784422)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtobit.@coefs(2)
  show off
endif
if @abs(eqtobit.@coefs(3) - (-0.581955207872406)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtobit.@coefs(3)
  show off
endif
if @abs(eqtobit.@coefs(4) - (0.895477701320429)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtobit.@coefs(4)
  show off
endif
if @abs(eqtobit.@stderrs(1) - (0.149384134228355)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtobit.@stderrs(1)
  show off
endif
if @abs(eqtobit.@stderrs(2) - (0.0942832500072896)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtobit.@stderrs(2)
  show off
endif
if @abs(eqtobit.@stderrs(3) - (0.131282668842832)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtobit.@stderrs(3)
  show off
endif
if @abs(eqtobit.@stderrs(4) - (0.07012923664631)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtobit.@stderrs(4)
  show off
endif
if @abs(eqtobit.@logl - (-168.931946833733)) > 1.69e-05 then
  failures = failures + 1
  scalar off = eqtobit.@logl
  show off
endif
if @abs(eqtobitb.@coefs(1) - (0.448386294615686)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtobitb.@coefs(1)
  show off
endif
if @abs(eqtobitb.@coefs(2) - (0.985450416784422)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtobitb.@coefs(2)
  show off
endif
if @abs(eqtobitb.@coefs(3) - (-0.581955207872406)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtobitb.@coefs(3)
  show off
endif
if @abs(eqtobitb.@coefs(4) - (0.895477701320429)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtobitb.@coefs(4)
  show off
endif
if @abs(eqtobitb.@stderrs(1) - (0.163133206339485)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtobitb.@stderrs(1)
  show off
endif
if @abs(eqtobitb.@stderrs(2) - (0.102099229838843)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtobitb.@stderrs(2)
  show off
endif
if @abs(eqtobitb.@stderrs(3) - (0.131803142368464)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtobitb.@stderrs(3)
  show off
endif
if @abs(eqtobitb.@stderrs(4) - (0.0785781925952232)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtobitb.@stderrs(4)
  show off
endif
if @abs(eqtobitb.@logl - (-168.931946833733)) > 1.69e-05 then
  failures = failures + 1
  scalar off = eqtobitb.@logl
  show off
endif
if @abs(eqclogit.@coefs(1) - (0.48431376260213)) > 1e-7 then
  failures = failures + 1
  scalar off = eqclogit.@coefs(1)
  show off
endif
if @abs(eqclogit.@coefs(2) - (0.989925950879754)) > 1e-7 then
  failures = failures + 1
  scalar off = eqclogit.@coefs(2)
  show off
endif
if @abs(eqclogit.@coefs(3) - (-0.612025699626415)) > 1e-7 then
  failures = failures + 1
  scalar off = eqclogit.@coefs(3)
  show off
endif
if @abs(eqclogit.@coefs(4) - (0.521668385532511)) > 1e-7 then
  failures = failures + 1
  scalar off = eqclogit.@coefs(4)
  show off
endif
if @abs(eqclogit.@stderrs(1) - (0.149608657109084)) > 1e-7 then
  failures = failures + 1
  scalar off = eqclogit.@stderrs(1)
  show off
endif
if @abs(eqclogit.@stderrs(2) - (0.0986155696126038)) > 1e-7 then
  failures = failures + 1
  scalar off = eqclogit.@stderrs(2)
  show off
endif
if @abs(eqclogit.@stderrs(3) - (0.13857782511699)) > 1e-7 then
  failures = failures + 1
  scalar off = eqclogit.@stderrs(3)
  show off
endif
if @abs(eqclogit.@stderrs(4) - (0.0449834739660566)) > 1e-7 then
  failures = failures + 1
  scalar off = eqclogit.@stderrs(4)
  show off
endif
if @abs(eqclogit.@logl - (-170.855596461814)) > 1.71e-05 then
  failures = failures + 1
  scalar off = eqclogit.@logl
  show off
endif
if @abs(eqcextreme.@coefs(1) - (0.687309144614273)) > 1e-7 then
  failures = failures + 1
  scalar off = eqcextreme.@coefs(1)
  show off
endif
if @abs(eqcextreme.@coefs(2) - (0.97637543562309)) > 1e-7 then
  failures = failures + 1
  scalar off = eqcextreme.@coefs(2)
  show off
endif
if @abs(eqcextreme.@coefs(3) - (-0.441809929593417)) > 1e-7 then
  failures = failures + 1
  scalar off = eqcextreme.@coefs(3)
  show off
endif
if @abs(eqcextreme.@coefs(4) - (0.98489900247909)) > 1e-7 then
  failures = failures + 1
  scalar off = eqcextreme.@coefs(4)
  show off
endif
if @abs(eqcextreme.@stderrs(1) - (0.148919438988625)) > 1e-7 then
  failures = failures + 1
  scalar off = eqcextreme.@stderrs(1)
  show off
endif
if @abs(eqcextreme.@stderrs(2) - (0.0865875825911517)) > 1e-7 then
  failures = failures + 1
  scalar off = eqcextreme.@stderrs(2)
  show off
endif
if @abs(eqcextreme.@stderrs(3) - (0.12181984628314)) > 1e-7 then
  failures = failures + 1
  scalar off = eqcextreme.@stderrs(3)
  show off
endif
if @abs(eqcextreme.@stderrs(4) - (0.0754143601378343)) > 1e-7 then
  failures = failures + 1
  scalar off = eqcextreme.@stderrs(4)
  show off
endif
if @abs(eqcextreme.@logl - (-171.693740426261)) > 1.72e-05 then
  failures = failures + 1
  scalar off = eqcextreme.@logl
  show off
endif
if @abs(eqtwo.@coefs(1) - (0.40790979958037)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtwo.@coefs(1)
  show off
endif
if @abs(eqtwo.@coefs(2) - (0.947927679397768)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtwo.@coefs(2)
  show off
endif
if @abs(eqtwo.@coefs(3) - (-0.536341433185962)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtwo.@coefs(3)
  show off
endif
if @abs(eqtwo.@coefs(4) - (0.872498015959966)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtwo.@coefs(4)
  show off
endif
if @abs(eqtwo.@stderrs(1) - (0.151665044298605)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtwo.@stderrs(1)
  show off
endif
if @abs(eqtwo.@stderrs(2) - (0.110166597660627)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtwo.@stderrs(2)
  show off
endif
if @abs(eqtwo.@stderrs(3) - (0.139318977039531)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtwo.@stderrs(3)
  show off
endif
if @abs(eqtwo.@stderrs(4) - (0.0871017712406978)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtwo.@stderrs(4)
  show off
endif
if @abs(eqtwo.@logl - (-152.799024211652)) > 1.53e-05 then
  failures = failures + 1
  scalar off = eqtwo.@logl
  show off
endif
if @abs(eqtrunc.@coefs(1) - (0.28112791552426)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtrunc.@coefs(1)
  show off
endif
if @abs(eqtrunc.@coefs(2) - (1.0995436946466)) > 1.1e-07 then
  failures = failures + 1
  scalar off = eqtrunc.@coefs(2)
  show off
endif
if @abs(eqtrunc.@coefs(3) - (-0.393775587061367)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtrunc.@coefs(3)
  show off
endif
if @abs(eqtrunc.@coefs(4) - (0.832890677633014)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtrunc.@coefs(4)
  show off
endif
if @abs(eqtrunc.@stderrs(1) - (0.294182679799066)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtrunc.@stderrs(1)
  show off
endif
if @abs(eqtrunc.@stderrs(2) - (0.192210357413147)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtrunc.@stderrs(2)
  show off
endif
if @abs(eqtrunc.@stderrs(3) - (0.214021287632307)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtrunc.@stderrs(3)
  show off
endif
if @abs(eqtrunc.@stderrs(4) - (0.104202195641457)) > 1e-7 then
  failures = failures + 1
  scalar off = eqtrunc.@stderrs(4)
  show off
endif
if @abs(eqtrunc.@logl - (-70.1007628078139)) > 7.01e-06 then
  failures = failures + 1
  scalar off = eqtrunc.@logl
  show off
endif
show failures
