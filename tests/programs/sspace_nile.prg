' The local level of the Nile flow by maximum likelihood at C=1e-12
' against a 50-digit filter of the same model (sspace_nile_reference.py):
' the diffuse state's variance is 1e6 times the largest of 1 and the
' model's variances, here the signal variance near 15000, so the first
' update divides a variance of 1.5e10 down to one of 15000. The estimate
' ends "Convergence achieved" with the variances, the coefficients and the
' log likelihood to at least 8 digits.
cd ../../work
include nile_data
sspace ssn
ssn.append @signal nile = sv1 + [var = exp(c(1))]
ssn.append @state sv1 = sv1(-1) + [var = exp(c(2))]
c(1) = 9
c(2) = 7
ssn.ml(c=1e-12)
vector(5) ref
ref.fill 9.6003536668576335581, 7.3486995669925958354, 14770.00430297734004, 1554.1741137983450848, -645.17806195344709401
vector(5) got
got(1) = ssn.@coefs(1)
got(2) = ssn.@coefs(2)
got(3) = exp(ssn.@coefs(1))
got(4) = exp(ssn.@coefs(2))
got(5) = ssn.@logl
vector(5) dg
for !i = 1 to 5
  dg(!i) = -@log10(@abs(got(!i)/ref(!i) - 1) + 1e-16)
next
scalar digits = @min(dg)
scalar eight = digits >= 8
= eight
show ssn.output
