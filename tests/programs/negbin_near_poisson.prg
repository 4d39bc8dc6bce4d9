' The negative binomial count model on equidispersed data: three samples
' of 300 Poisson draws (tests/estimation/negbin_near_poisson_reference.py
' writes them and maximises the same likelihood with scipy, polished at 40
' digits). Two have their maximum inside, at shapes of about -7.8 and
' -4.9 (dispersions of 4e-4 and 8e-3): the estimates and the log
' likelihood agree within 1e-6. The third is underdispersed: the
' likelihood rises towards the Poisson one as the shape goes to minus
' infinity, so the run ends with a message that it did not converge, at
' the Poisson fit, never with an error.
cd ../../work
create u 300
read(t=txt,names) draws.csv 6
equation e107.count(d=b) y107 c x107
scalar ok107 = @abs(e107.@coefs(1) - 0.541858107968011) < 1e-6 and @abs(e107.@coefs(2) - 0.245527547543963) < 1e-6 and @abs(e107.@coefs(3) + 7.84096975727975) < 1e-6 and @abs(e107.@logl + 485.500021267826) < 1e-6
show ok107
equation e15.count(d=b) y15 c x15
scalar ok15 = @abs(e15.@coefs(1) - 0.461611989218036) < 1e-6 and @abs(e15.@coefs(2) - 0.316436985694098) < 1e-6 and @abs(e15.@coefs(3) + 4.87410887579805) < 1e-6 and @abs(e15.@logl + 476.369016492543) < 1e-6
show ok15
equation e2.count(d=b) y2 c x2
freeze(tb) e2
scalar nonconv = @left(tb(6,1), 18) = "Failure to improve" or @left(tb(6,1), 24) = "Convergence not achieved"
show nonconv
scalar ok2 = @abs(e2.@coefs(1) - 0.550247141061455) < 1e-6 and @abs(e2.@coefs(2) - 0.311801405263087) < 1e-6 and @abs(e2.@logl + 483.942697794136) < 1e-6
show ok2
