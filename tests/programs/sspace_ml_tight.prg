' State space maximum likelihood at C=1e-12 against an independent
' maximisation of the same likelihoods (sspace_ml_tight_reference.py: a
' Kalman filter of its own with complex-step gradients, scipy's BFGS and
' Newton steps on the gradient): ARMA(1,1) by exact ML to 9 digits and
' the local level with its diffuse initial state to 8, coefficients and
' log likelihood (the least digits reached), with the default derivatives:
' the filter's score recursion.
cd ../../work
run(q,20) sspace_ml_tight_data
