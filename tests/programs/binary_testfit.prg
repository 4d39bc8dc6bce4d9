' Goodness-of-fit tests of a logit on the 200 observations of
' tests/estimation/limited_dependent_reference.py. The reference values
' (numpy least squares for the Andrews statistic, the groups of
' ceil(G rank / n) by fitted probability):
'   10 groups: H-L 5.97863683474, 8 df, prob 0.649624994667;
'              Andrews 8.17047837767, 10 df, prob 0.612189013453
'   5 groups:  H-L 3.55594467843, 3 df, prob 0.31357844097;
'              Andrews 3.74724476724, 5 df, prob 0.586349204348
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,20) testfit_steps
