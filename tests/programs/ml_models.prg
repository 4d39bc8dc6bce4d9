' Binary and count models against statsmodels (tests/estimation/
' limited_dependent_reference.py writes this program): every flag shows 1
' when the estimate, standard error or statistic is within 1e-7 of the
' reference value. H: the QML sandwich, B: BHHH with the inverse outer
' product of the scores, G: the GLM variance factor.
create u 1 200
series x1 = 0
x1.fill -3.201603, -0.375468, -0.338287, 0.563107, -0.317311, 1.855294, 0.245382, 0.397903, -0.387125, 0.426844, -1.086753, -0.302891, 0.514735, -0.890848, -1.693693, -0.144655, 1.440074, 1.531648, -1.281339, 0.380832, -0.177181, -0.255871, 1.471216, -0.076650, 0.013659, 1.243214, -0.329347, 0.014641, 0.511529, 0.725251, 0.198411, -0.593167, -0.530669, -1.597267, -1.544188, 0.051344, 0.289188, -0.244136, 0.549039, -0.187896, 0.028193, 0.621826, 0.251434, 0.198887, 1.182769, 0.910130, -0.642904, -0.215960, -0.961996, 0.869514, 0.756558, 0.034737, 0.221652, 1.311756, 1.466281, -0.901988, 0.464073, -1.230886, 0.609601, -1.217185, -0.601050, -0.111132, -1.324803, -1.383905, 1.845501, 1.521728, 0.009903, -0.655534, -0.293332, -0.372829, -0.775767, 0.045276, -1.451138, -0.477786, 1.169646, 0.713964, -0.904984, -1.012859, 0.053396, -0.304697, -0.698852, -0.991953, -0.468901, -0.476657, -0.014511, -1.162155, -0.075336, 0.728100, 0.302279, -1.200555, 0.378739, 0.339052, -2.012253, 0.962678, -0.791294, -0.290253, 0.028274, -0.664742, -1.037964, 0.134802, -0.975842, -1.107169, 0.745371, -0.646400, -0.837693, 0.215790, -1.299030, -0.136950, 0.899829, 0.511286, 0.426302, -1.214024, 2.052258, 0.145898, 0.838356, -0.742926, -0.159903, -1.155885, -1.139810, 1.059563, 0.017969, 1.231693, 0.454592, -0.583453, 1.296484, -0.113258, -0.146886, 0.436205, 0.440722, -0.383288, -0.199052, 1.398931, 0.178053, -1.086436, -1.153415, 0.045605, -0.072554, -0.948862, -0.895146, 0.002429, -2.182931, -1.379264, -0.556325, -1.175935, -0.636231, -0.225530, 1.805816, -1.806777, 0.839159, 0.093618, -0.681856, 1.302289, 0.498843, -0.807961, -0.224522, -0.584154, -0.809759, -0.056012, -1.446703, -1.224487, -0.363134, 0.726287, 3.252018, -0.579091, 0.158820, 1.918810, -0.195917, 1.079634, -0.214344, 1.118158, -0.170719, 1.345888, -0.442435, 2.739360, -0.517620, -0.079509, 0.150227, -0.342438, 1.016137, 1.050849, -0.191953, 0.426936, -0.309614, -0.996956, -0.978576, 0.729927, -0.243484, 0.750289, -0.267123, 0.487319, -1.468318, -0.370597, 0.108749, 0.770187, 0.021113, 1.100556, -0.176516, 0.381496, 0.924033, -1.981312
series x2 = 0
x2.fill 1.806798, 0.071228, 0.210203, 1.606418, 0.677638, 0.857865, 0.955058, 0.312881, 1.055272, 0.645642, 1.568674, 1.913954, 1.170252, 1.155500, 1.789547, 0.103791, 1.637024, 1.646120, 1.669702, 0.529945, 0.381413, 0.277668, 1.498624, 1.408323, 0.799071, 0.590475, 1.479952, 0.045210, 0.109640, 1.321551, 0.491108, 0.644986, 0.116250, 1.942515, 1.853221, 1.681047, 0.094725, 0.436506, 0.456731, 1.208491, 0.629589, 0.641151, 1.279255, 0.893884, 0.506593, 1.891529, 0.317323, 0.898006, 0.299384, 1.389837, 0.724793, 1.067650, 1.868898, 0.750010, 1.835673, 1.255118, 0.948090, 1.406184, 1.947920, 0.853679, 1.691735, 0.649750, 1.316882, 1.779322, 1.420063, 1.079312, 0.827862, 0.055227, 0.597174, 1.965060, 1.697266, 0.046962, 0.596389, 1.240852, 1.018361, 0.511322, 1.489623, 1.858490, 0.477356, 1.853617, 0.442586, 1.733595, 0.625374, 1.649465, 1.844086, 0.093034, 0.477130, 1.902046, 0.639966, 1.149225, 1.650221, 0.673549, 1.071701, 1.245409, 0.713691, 1.738397, 0.428168, 1.572358, 0.198194, 0.686014, 0.628168, 1.367377, 1.393007, 1.611576, 1.950383, 0.010179, 0.190937, 1.708789, 0.121699, 0.648010, 0.601359, 0.591457, 0.328246, 0.153767, 1.994021, 0.367595, 1.051802, 1.605541, 0.684495, 0.167741, 0.618981, 1.110544, 1.441921, 0.859902, 1.595497, 1.606835, 0.540676, 0.869191, 0.994813, 0.886108, 1.487437, 1.401887, 0.932039, 1.913284, 1.331304, 1.544763, 1.233820, 1.991030, 0.235140, 0.457894, 1.689743, 1.787441, 0.874786, 0.076647, 1.052438, 0.141064, 1.234002, 1.295290, 0.648024, 0.236347, 1.565958, 0.475041, 0.530016, 0.625625, 0.410577, 0.172985, 1.615171, 0.947439, 1.401334, 1.544700, 0.041584, 0.270780, 0.577109, 1.816323, 1.178216, 1.681831, 0.007976, 1.869723, 1.928121, 0.689680, 0.599836, 0.976590, 0.560586, 1.834140, 1.356878, 0.640948, 0.240121, 0.196814, 1.347225, 1.277975, 1.709653, 1.770684, 1.194792, 1.518683, 1.672089, 1.796788, 1.826992, 1.489434, 1.485539, 0.460436, 0.340255, 0.407693, 1.425769, 1.772322, 0.417180, 0.841036, 1.195188, 0.818619, 0.069835, 0.728749
series yb = 0
yb.fill 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 1, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0
series yc = 0
yc.fill 1, 0, 1, 3, 1, 5, 1, 2, 5, 0, 0, 3, 1, 3, 3, 6, 4, 4, 1, 0, 0, 0, 6, 1, 1, 1, 1, 4, 4, 2, 1, 1, 3, 2, 1, 2, 1, 1, 3, 1, 0, 0, 2, 0, 0, 0, 1, 5, 0, 0, 2, 1, 3, 3, 3, 0, 12, 1, 8, 2, 1, 2, 1, 3, 4, 5, 1, 1, 2, 1, 1, 1, 0, 2, 3, 2, 3, 1, 1, 0, 2, 1, 1, 0, 1, 1, 2, 1, 1, 1, 0, 5, 0, 0, 2, 0, 2, 3, 0, 0, 0, 1, 0, 1, 5, 0, 1, 1, 3, 4, 6, 1, 3, 3, 5, 1, 2, 1, 3, 0, 1, 0, 2, 1, 2, 2, 0, 3, 4, 1, 9, 1, 2, 1, 1, 1, 6, 1, 0, 0, 2, 0, 2, 1, 3, 1, 10, 0, 13, 1, 0, 3, 4, 0, 4, 0, 2, 5, 2, 9, 3, 1, 1, 5, 3, 0, 2, 2, 2, 1, 2, 2, 1, 8, 0, 1, 2, 0, 2, 3, 2, 1, 0, 1, 2, 2, 2, 0, 1, 0, 0, 0, 8, 3, 1, 0, 1, 0, 6, 1
equation eqlogit.logit(c=1e-13) yb c x1 x2
equation eqlogith.logit(h,c=1e-13) yb c x1 x2
equation eqlogitb.logit(b,c=1e-13) yb c x1 x2
equation eqlogitg.logit(g,c=1e-13) yb c x1 x2
equation eqprobit.probit(c=1e-13) yb c x1 x2
equation eqprobith.binary(d=n,h,c=1e-13) yb c x1 x2
equation eqprobitb.probit(b,c=1e-13) yb c x1 x2
equation eqprobitg.probit(g,c=1e-13) yb c x1 x2
equation eqextreme.binary(d=x,c=1e-13) yb c x1 x2
equation eqpoisson.count(c=1e-13) yc c x1 x2
equation eqpoissonh.count(h,c=1e-13) yc c x1 x2
equation eqpoissonb.count(b,c=1e-13,m=500) yc c x1 x2
equation eqpoissong.count(g,c=1e-13) yc c x1 x2
equation eqnegbin.count(d=b,c=1e-13) yc c x1 x2
show eqlogit
show eqnegbin
scalar failures = 0
if @abs(eqlogit.@coefs(1) - (-0.17293082759759)) > 1e-7 then
  failures = failures + 1
  scalar off = eqlogit.@coefs(1)
  show off
endif
if @abs(eqlogit.@coefs(2) - (0.965051057657202)) > 1e-7 then
  failures = failures + 1
  scalar off = eqlogit.@coefs(2)
  show off
endif
if @abs(eqlogit.@coefs(3) - (-0.583658633276009)) > 1e-7 then
  failures = failures + 1
  scalar off = eqlogit.@coefs(3)
  show off
endif
if @abs(eqlogit.@stderrs(1) - (0.307537664943634)) > 1e-7 then
  failures = failures + 1
  scalar off = eqlogit.@stderrs(1)
  show off
endif
if @abs(eqlogit.@stderrs(2) - (0.204141499306865)) > 1e-7 then
  failures = failures + 1
  scalar off = eqlogit.@stderrs(2)
  show off
endif
if @abs(eqlogit.@stderrs(3) - (0.282874738404059)) > 1e-7 then
  failures = failures + 1
  scalar off = eqlogit.@stderrs(3)
  show off
endif
if @abs(eqlogit.@logl - (-111.564954374703)) > 1e-7 then
  failures = failures + 1
  scalar off = eqlogit.@logl
  show off
endif
if @abs(eqlogit.@aic - (1.14564954374703)) > 1e-7 then
  failures = failures + 1
  scalar off = eqlogit.@aic
  show off
endif
if @abs(eqlogit.@sc - (1.19512430424526)) > 1e-7 then
  failures = failures + 1
  scalar off = eqlogit.@sc
  show off
endif
if @abs(eqlogith.@coefs(1) - (-0.17293082759759)) > 1e-7 then
  failures = failures + 1
  scalar off = eqlogith.@coefs(1)
  show off
endif
if @abs(eqlogith.@coefs(2) - (0.965051057657202)) > 1e-7 then
  failures = failures + 1
  scalar off = eqlogith.@coefs(2)
  show off
endif
if @abs(eqlogith.@coefs(3) - (-0.583658633276009)) > 1e-7 then
  failures = failures + 1
  scalar off = eqlogith.@coefs(3)
  show off
endif
if @abs(eqlogith.@stderrs(1) - (0.301671342135439)) > 1e-7 then
  failures = failures + 1
  scalar off = eqlogith.@stderrs(1)
  show off
endif
if @abs(eqlogith.@stderrs(2) - (0.201548805893306)) > 1e-7 then
  failures = failures + 1
  scalar off = eqlogith.@stderrs(2)
  show off
endif
if @abs(eqlogith.@stderrs(3) - (0.27842561305394)) > 1e-7 then
  failures = failures + 1
  scalar off = eqlogith.@stderrs(3)
  show off
endif
if @abs(eqlogitb.@coefs(1) - (-0.17293082759759)) > 1e-7 then
  failures = failures + 1
  scalar off = eqlogitb.@coefs(1)
  show off
endif
if @abs(eqlogitb.@coefs(2) - (0.965051057657202)) > 1e-7 then
  failures = failures + 1
  scalar off = eqlogitb.@coefs(2)
  show off
endif
if @abs(eqlogitb.@coefs(3) - (-0.583658633276009)) > 1e-7 then
  failures = failures + 1
  scalar off = eqlogitb.@coefs(3)
  show off
endif
if @abs(eqlogitb.@stderrs(1) - (0.314517626792401)) > 1e-7 then
  failures = failures + 1
  scalar off = eqlogitb.@stderrs(1)
  show off
endif
if @abs(eqlogitb.@stderrs(2) - (0.207381871145571)) > 1e-7 then
  failures = failures + 1
  scalar off = eqlogitb.@stderrs(2)
  show off
endif
if @abs(eqlogitb.@stderrs(3) - (0.288054439657704)) > 1e-7 then
  failures = failures + 1
  scalar off = eqlogitb.@stderrs(3)
  show off
endif
if @abs(eqlogitg.@coefs(1) - (-0.17293082759759)) > 1e-7 then
  failures = failures + 1
  scalar off = eqlogitg.@coefs(1)
  show off
endif
if @abs(eqlogitg.@coefs(2) - (0.965051057657202)) > 1e-7 then
  failures = failures + 1
  scalar off = eqlogitg.@coefs(2)
  show off
endif
if @abs(eqlogitg.@coefs(3) - (-0.583658633276009)) > 1e-7 then
  failures = failures + 1
  scalar off = eqlogitg.@coefs(3)
  show off
endif
if @abs(eqlogitg.@stderrs(1) - (0.311785510286697)) > 1e-7 then
  failures = failures + 1
  scalar off = eqlogitg.@stderrs(1)
  show off
endif
if @abs(eqlogitg.@stderrs(2) - (0.206961191383656)) > 1e-7 then
  failures = failures + 1
  scalar off = eqlogitg.@stderrs(2)
  show off
endif
if @abs(eqlogitg.@stderrs(3) - (0.286781928570246)) > 1e-7 then
  failures = failures + 1
  scalar off = eqlogitg.@stderrs(3)
  show off
endif
if @abs(eqprobit.@coefs(1) - (-0.12078462100537)) > 1e-7 then
  failures = failures + 1
  scalar off = eqprobit.@coefs(1)
  show off
endif
if @abs(eqprobit.@coefs(2) - (0.572391584765683)) > 1e-7 then
  failures = failures + 1
  scalar off = eqprobit.@coefs(2)
  show off
endif
if @abs(eqprobit.@coefs(3) - (-0.333565160143676)) > 1e-7 then
  failures = failures + 1
  scalar off = eqprobit.@coefs(3)
  show off
endif
if @abs(eqprobit.@stderrs(1) - (0.187088648431538)) > 1e-7 then
  failures = failures + 1
  scalar off = eqprobit.@stderrs(1)
  show off
endif
if @abs(eqprobit.@stderrs(2) - (0.116335310610736)) > 1e-7 then
  failures = failures + 1
  scalar off = eqprobit.@stderrs(2)
  show off
endif
if @abs(eqprobit.@stderrs(3) - (0.167191906791874)) > 1e-7 then
  failures = failures + 1
  scalar off = eqprobit.@stderrs(3)
  show off
endif
if @abs(eqprobit.@logl - (-111.607990787648)) > 1e-7 then
  failures = failures + 1
  scalar off = eqprobit.@logl
  show off
endif
if @abs(eqprobit.@aic - (1.14607990787648)) > 1e-7 then
  failures = failures + 1
  scalar off = eqprobit.@aic
  show off
endif
if @abs(eqprobit.@sc - (1.1955546683747)) > 1e-7 then
  failures = failures + 1
  scalar off = eqprobit.@sc
  show off
endif
if @abs(eqprobith.@coefs(1) - (-0.12078462100537)) > 1e-7 then
  failures = failures + 1
  scalar off = eqprobith.@coefs(1)
  show off
endif
if @abs(eqprobith.@coefs(2) - (0.572391584765683)) > 1e-7 then
  failures = failures + 1
  scalar off = eqprobith.@coefs(2)
  show off
endif
if @abs(eqprobith.@coefs(3) - (-0.333565160143676)) > 1e-7 then
  failures = failures + 1
  scalar off = eqprobith.@coefs(3)
  show off
endif
if @abs(eqprobith.@stderrs(1) - (0.183096565462805)) > 1e-7 then
  failures = failures + 1
  scalar off = eqprobith.@stderrs(1)
  show off
endif
if @abs(eqprobith.@stderrs(2) - (0.11831727411845)) > 1e-7 then
  failures = failures + 1
  scalar off = eqprobith.@stderrs(2)
  show off
endif
if @abs(eqprobith.@stderrs(3) - (0.165602660222102)) > 1e-7 then
  failures = failures + 1
  scalar off = eqprobith.@stderrs(3)
  show off
endif
if @abs(eqprobitb.@coefs(1) - (-0.12078462100537)) > 1e-7 then
  failures = failures + 1
  scalar off = eqprobitb.@coefs(1)
  show off
endif
if @abs(eqprobitb.@coefs(2) - (0.572391584765683)) > 1e-7 then
  failures = failures + 1
  scalar off = eqprobitb.@coefs(2)
  show off
endif
if @abs(eqprobitb.@coefs(3) - (-0.333565160143676)) > 1e-7 then
  failures = failures + 1
  scalar off = eqprobitb.@coefs(3)
  show off
endif
if @abs(eqprobitb.@stderrs(1) - (0.191769879895849)) > 1e-7 then
  failures = failures + 1
  scalar off = eqprobitb.@stderrs(1)
  show off
endif
if @abs(eqprobitb.@stderrs(2) - (0.114943168570209)) > 1e-7 then
  failures = failures + 1
  scalar off = eqprobitb.@stderrs(2)
  show off
endif
if @abs(eqprobitb.@stderrs(3) - (0.169701564575873)) > 1e-7 then
  failures = failures + 1
  scalar off = eqprobitb.@stderrs(3)
  show off
endif
if @abs(eqprobitg.@coefs(1) - (-0.12078462100537)) > 1e-7 then
  failures = failures + 1
  scalar off = eqprobitg.@coefs(1)
  show off
endif
if @abs(eqprobitg.@coefs(2) - (0.572391584765683)) > 1e-7 then
  failures = failures + 1
  scalar off = eqprobitg.@coefs(2)
  show off
endif
if @abs(eqprobitg.@coefs(3) - (-0.333565160143676)) > 1e-7 then
  failures = failures + 1
  scalar off = eqprobitg.@coefs(3)
  show off
endif
if @abs(eqprobitg.@stderrs(1) - (0.19153074602469)) > 1e-7 then
  failures = failures + 1
  scalar off = eqprobitg.@stderrs(1)
  show off
endif
if @abs(eqprobitg.@stderrs(2) - (0.119097492109159)) > 1e-7 then
  failures = failures + 1
  scalar off = eqprobitg.@stderrs(2)
  show off
endif
if @abs(eqprobitg.@stderrs(3) - (0.171161590537954)) > 1e-7 then
  failures = failures + 1
  scalar off = eqprobitg.@stderrs(3)
  show off
endif
if @abs(eqextreme.@coefs(1) - (0.209830801465926)) > 1e-7 then
  failures = failures + 1
  scalar off = eqextreme.@coefs(1)
  show off
endif
if @abs(eqextreme.@coefs(2) - (0.549038803360342)) > 1e-7 then
  failures = failures + 1
  scalar off = eqextreme.@coefs(2)
  show off
endif
if @abs(eqextreme.@coefs(3) - (-0.285428162352918)) > 1e-7 then
  failures = failures + 1
  scalar off = eqextreme.@coefs(3)
  show off
endif
if @abs(eqextreme.@stderrs(1) - (0.192500312068315)) > 1e-7 then
  failures = failures + 1
  scalar off = eqextreme.@stderrs(1)
  show off
endif
if @abs(eqextreme.@stderrs(2) - (0.113689219156692)) > 1e-7 then
  failures = failures + 1
  scalar off = eqextreme.@stderrs(2)
  show off
endif
if @abs(eqextreme.@stderrs(3) - (0.163293685974435)) > 1e-7 then
  failures = failures + 1
  scalar off = eqextreme.@stderrs(3)
  show off
endif
if @abs(eqextreme.@logl - (-111.995239739831)) > 1e-7 then
  failures = failures + 1
  scalar off = eqextreme.@logl
  show off
endif
if @abs(eqpoisson.@coefs(1) - (0.42660298147496)) > 1e-7 then
  failures = failures + 1
  scalar off = eqpoisson.@coefs(1)
  show off
endif
if @abs(eqpoisson.@coefs(2) - (0.301283489097116)) > 1e-7 then
  failures = failures + 1
  scalar off = eqpoisson.@coefs(2)
  show off
endif
if @abs(eqpoisson.@coefs(3) - (0.218705237872112)) > 1e-7 then
  failures = failures + 1
  scalar off = eqpoisson.@coefs(3)
  show off
endif
if @abs(eqpoisson.@stderrs(1) - (0.107119861047725)) > 1e-7 then
  failures = failures + 1
  scalar off = eqpoisson.@stderrs(1)
  show off
endif
if @abs(eqpoisson.@stderrs(2) - (0.0509009781349081)) > 1e-7 then
  failures = failures + 1
  scalar off = eqpoisson.@stderrs(2)
  show off
endif
if @abs(eqpoisson.@stderrs(3) - (0.0865487086369221)) > 1e-7 then
  failures = failures + 1
  scalar off = eqpoisson.@stderrs(3)
  show off
endif
if @abs(eqpoisson.@logl - (-393.995955976879)) > 1e-7 then
  failures = failures + 1
  scalar off = eqpoisson.@logl
  show off
endif
if @abs(eqpoissonh.@coefs(1) - (0.42660298147496)) > 1e-7 then
  failures = failures + 1
  scalar off = eqpoissonh.@coefs(1)
  show off
endif
if @abs(eqpoissonh.@coefs(2) - (0.301283489097116)) > 1e-7 then
  failures = failures + 1
  scalar off = eqpoissonh.@coefs(2)
  show off
endif
if @abs(eqpoissonh.@coefs(3) - (0.218705237872112)) > 1e-7 then
  failures = failures + 1
  scalar off = eqpoissonh.@coefs(3)
  show off
endif
if @abs(eqpoissonh.@stderrs(1) - (0.1463359551996)) > 1e-7 then
  failures = failures + 1
  scalar off = eqpoissonh.@stderrs(1)
  show off
endif
if @abs(eqpoissonh.@stderrs(2) - (0.0703900619521253)) > 1e-7 then
  failures = failures + 1
  scalar off = eqpoissonh.@stderrs(2)
  show off
endif
if @abs(eqpoissonh.@stderrs(3) - (0.115333954532529)) > 1e-7 then
  failures = failures + 1
  scalar off = eqpoissonh.@stderrs(3)
  show off
endif
if @abs(eqpoissonb.@coefs(1) - (0.42660298147496)) > 1e-7 then
  failures = failures + 1
  scalar off = eqpoissonb.@coefs(1)
  show off
endif
if @abs(eqpoissonb.@coefs(2) - (0.301283489097116)) > 1e-7 then
  failures = failures + 1
  scalar off = eqpoissonb.@coefs(2)
  show off
endif
if @abs(eqpoissonb.@coefs(3) - (0.218705237872112)) > 1e-7 then
  failures = failures + 1
  scalar off = eqpoissonb.@coefs(3)
  show off
endif
if @abs(eqpoissonb.@stderrs(1) - (0.0806797415147691)) > 1e-7 then
  failures = failures + 1
  scalar off = eqpoissonb.@stderrs(1)
  show off
endif
if @abs(eqpoissonb.@stderrs(2) - (0.0377704036399195)) > 1e-7 then
  failures = failures + 1
  scalar off = eqpoissonb.@stderrs(2)
  show off
endif
if @abs(eqpoissonb.@stderrs(3) - (0.0658243667923235)) > 1e-7 then
  failures = failures + 1
  scalar off = eqpoissonb.@stderrs(3)
  show off
endif
if @abs(eqpoissong.@coefs(1) - (0.42660298147496)) > 1e-7 then
  failures = failures + 1
  scalar off = eqpoissong.@coefs(1)
  show off
endif
if @abs(eqpoissong.@coefs(2) - (0.301283489097116)) > 1e-7 then
  failures = failures + 1
  scalar off = eqpoissong.@coefs(2)
  show off
endif
if @abs(eqpoissong.@coefs(3) - (0.218705237872112)) > 1e-7 then
  failures = failures + 1
  scalar off = eqpoissong.@coefs(3)
  show off
endif
if @abs(eqpoissong.@stderrs(1) - (0.156897568218255)) > 1e-7 then
  failures = failures + 1
  scalar off = eqpoissong.@stderrs(1)
  show off
endif
if @abs(eqpoissong.@stderrs(2) - (0.0745542386928563)) > 1e-7 then
  failures = failures + 1
  scalar off = eqpoissong.@stderrs(2)
  show off
endif
if @abs(eqpoissong.@stderrs(3) - (0.126767172630232)) > 1e-7 then
  failures = failures + 1
  scalar off = eqpoissong.@stderrs(3)
  show off
endif
if @abs(eqnegbin.@coefs(1) - (0.413908551149447)) > 1e-7 then
  failures = failures + 1
  scalar off = eqnegbin.@coefs(1)
  show off
endif
if @abs(eqnegbin.@coefs(2) - (0.309802820862503)) > 1e-7 then
  failures = failures + 1
  scalar off = eqnegbin.@coefs(2)
  show off
endif
if @abs(eqnegbin.@coefs(3) - (0.230372988240547)) > 1e-7 then
  failures = failures + 1
  scalar off = eqnegbin.@coefs(3)
  show off
endif
if @abs(eqnegbin.@coefs(4) - (-0.770325622512896)) > 1e-7 then
  failures = failures + 1
  scalar off = eqnegbin.@coefs(4)
  show off
endif
if @abs(eqnegbin.@stderrs(1) - (0.145053881725529)) > 1e-7 then
  failures = failures + 1
  scalar off = eqnegbin.@stderrs(1)
  show off
endif
if @abs(eqnegbin.@stderrs(2) - (0.0750365617051294)) > 1e-7 then
  failures = failures + 1
  scalar off = eqnegbin.@stderrs(2)
  show off
endif
if @abs(eqnegbin.@stderrs(3) - (0.120498001575328)) > 1e-7 then
  failures = failures + 1
  scalar off = eqnegbin.@stderrs(3)
  show off
endif
if @abs(eqnegbin.@stderrs(4) - (0.220062477550178)) > 1e-7 then
  failures = failures + 1
  scalar off = eqnegbin.@stderrs(4)
  show off
endif
if @abs(eqnegbin.@logl - (-365.124435925081)) > 1e-7 then
  failures = failures + 1
  scalar off = eqnegbin.@logl
  show off
endif
show failures
