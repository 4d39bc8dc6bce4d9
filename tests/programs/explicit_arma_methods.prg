' Explicit equations with an AR bracket under an ARCH variance and, when
' not linear in their coefficients, under instruments (TSLS and GMM).
' tests/estimation/explicit_arma_reference.py fits the same equations in
' numpy/scipy (its last two cases); the values are written beside the
' checks. The data: e the 100 normal draws of arma_estimation.prg, x as
' there; y3 = 1 + 2x + u3 with u3 = 0.5 u3(-1) + eps and a GARCH error eps;
' yn = 1 + 0.5 xn^1.5 + vn with vn = 0.5 vn(-1) + 0.3e and xn = zn + 0.2e.
' exit status 1: the last step is an error
cd ../../work
run(v,20) explicit_arma_methods_steps
