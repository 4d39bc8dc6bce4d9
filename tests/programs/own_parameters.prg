' The own parameters of expressions (@COEF): a start value, NA for an
' element without one, the bracket term's coefficient, and an explicit
' equation whose AR coefficient is an own parameter: estimation holds it
' fixed like a number. The data of explicit_arma.prg; with the AR
' coefficient fixed at 0.6, statsmodels' OLS of the quasi-differenced data
' (tests/estimation/explicit_arma_reference.py) gives 0.473406249202,
' 2.056451553633.
' exit status 1: the last steps are errors
cd ../../work
run(v,20) own_parameters_steps
