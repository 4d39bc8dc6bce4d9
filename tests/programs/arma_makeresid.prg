' MAKERESID of equations with ARMA terms gives the innovations the estimation
' left in RESID, observation by observation, NA outside the sample.
create u 100
rndseed 5
series x = nrnd
series z = 1 + x + nrnd
smpl 2 100
equation em.ls z c x ma(1)
em.makeresid em_e
series gap = em_e - resid
scalar widest = @max(@abs(gap))
show widest
scalar first = @isna(em_e(1))
show first
equation ea.ls z c x ar(1) ma(1)
ea.makeresid ea_e
series gap2 = ea_e - resid
scalar widest2 = @max(@abs(gap2))
show widest2
