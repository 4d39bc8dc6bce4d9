
' ARMA(1,1) by exact maximum likelihood: a stationary initial state.
sspace ssa
ssa.append @signal yarma = c(1) + sv1 + c(3)*sv2
ssa.append @state sv1 = c(2)*sv1(-1) + [var = exp(c(4))]
ssa.append @state sv2 = sv1(-1)
c(1) = 5
c(2) = 0.5
c(3) = 0.1
c(4) = 0
ssa.ml(c=1e-12)
vector(4) refa
refa.fill 5.00949365828858, 0.509457232968863, 0.537353980870076, 0.173881680352652
scalar arma_digits = 15
for !i = 1 to 4
  scalar dg = -@log10(@abs(ssa.@coefs(!i) - refa(!i))/@abs(refa(!i)))
  if dg < arma_digits then
    arma_digits = dg
  endif
next
dg = -@log10(@abs(ssa.@logl/(-226.4444897709478) - 1))
if dg < arma_digits then
  arma_digits = dg
endif
scalar arma_ok = arma_digits >= 9
= arma_ok

' The local level: a diffuse initial state of variance 1e6 times the
' largest of 1 and the model's variances.
sspace ssl
ssl.append @signal ylevel = sv1 + [var = exp(c(1))]
ssl.append @state sv1 = sv1(-1) + [var = exp(c(2))]
c(1) = 0
c(2) = 0
ssl.ml(c=1e-12)
vector(2) refl
refl.fill 0.524318425879091, -0.12668457558792
scalar level_digits = 15
for !i = 1 to 2
  scalar dg = -@log10(@abs(ssl.@coefs(!i) - refl(!i))/@abs(refl(!i)))
  if dg < level_digits then
    level_digits = dg
  endif
next
dg = -@log10(@abs(ssl.@logl/(-311.9075125826515) - 1))
if dg < level_digits then
  level_digits = dg
endif
scalar level_ok = level_digits >= 8
= level_ok

' The numeric derivatives (DERIV=AN) of the filter reach the ARMA optimum too.
c(1) = 5
c(2) = 0.5
c(3) = 0.1
c(4) = 0
ssa.ml(c=1e-12, deriv=an)
scalar numeric_digits = 15
for !i = 1 to 4
  scalar dg = -@log10(@abs(ssa.@coefs(!i) - refa(!i))/@abs(refa(!i)))
  if dg < numeric_digits then
    numeric_digits = dg
  endif
next
scalar numeric_ok = numeric_digits >= 9
= numeric_ok
