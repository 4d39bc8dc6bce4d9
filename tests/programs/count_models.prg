' Count models: Poisson, negative binomial and the three quasi-likelihoods
' (exponential, normal with V=, negative binomial with V=), their messages,
' the restricted log likelihood, a dependent that never varies (its
' constant is log 3) and a dependent that is not an integer (error 620).
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,20) count_steps
