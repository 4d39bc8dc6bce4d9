' ARCH equations with an explicit mean equation, and the forecast of ARCH
' in-mean terms. tests/estimation/arch_mean_reference.py simulates the 1,500
' observations of arch_mean.files/arch_mean_data.prg from
' y = c1 + c2 x^c3 + e with GARCH(1,1) errors and maximises the normal log
' likelihood without the variance backcast (option Z) with scipy:
' c1 0.537133286756, c2 1.181290216943, c3 0.694520760141,
' omega 0.104149710825, alpha 0.115750064396, beta 0.780725617356,
' log likelihood -2088.761075870; the least-squares start values
' 0.568639782759 1.117363692382 0.732146995112.
' exit status 1: the last steps are errors
cd ../../work
run(q,20) arch_mean_data
