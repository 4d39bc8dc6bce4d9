' GARCH(1,1) by maximum likelihood against an independent maximisation of
' the same likelihood: tests/estimation/arch_reference.py simulates the 2,000
' observations of arch_estimation.files/garch_data.prg and maximises the
' normal log likelihood without the variance backcast (option Z) with scipy:
' C(1) 0.489547845466, C(2) 0.127835169386, C(3) 0.115609323392,
' C(4) 0.780228589365, log likelihood -2990.755545663; standard errors from
' the outer product of the analytic scores 0.023130037 0.033116597
' 0.020999298 0.039877619, Bollerslev-Wooldridge 0.022911994 0.035700184
' 0.020441148 0.042578296. At C=1e-12 the estimates also reach 9 digits of
' tests/estimation/garch_gradient_reference.py, which solves the analytic
' gradient of the same likelihood.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(q,20) garch_data
