' A restricted VEC on the Danish money demand data against a direct
' maximisation of its restricted likelihood (vec_danish_reference.py):
' trend case D, one lagged difference, rank 1, B(1,1) = 1 and no
' adjustment of income and the bond rate. The switching of beta and alpha
' converges linearly; it stops only when the distance left is within the
' criterion's square, so the default settings give at least 6 digits of
' beta and alpha (the least over their free entries) and CVG=1e-12 at
' least 11.
cd ../../work
include danish_data
var vd.ec(d,1) 1 1 lrm lry ibo ide
vd.append(coint) b(1,1)=1, a(2,1)=0, a(3,1)=0
vector(4) refb
refb.fill -0.6401519958738, 5.06226759886124, -2.67872068113633, -0.00154065274751144
vector(2) refa
refa.fill -0.319995037233534, 0.0146184265394766
' The default settings, then CVG=1e-12.
for !k = 1 to 2
  if !k = 1 then
    vd.ec(d,1,restrict) 1 1 lrm lry ibo ide
  else
    vd.ec(d,1,restrict,cvg=1e-12,maxiter=5000) 1 1 lrm lry ibo ide
  endif
  freeze(out!k) vd.results
  vector(6) dg
  for !j = 1 to 4
    dg(!j) = -@log10(@abs(vd.b(1,!j+1)/refb(!j) - 1) + 1e-16)
  next
  for !j = 1 to 2
    dg(4+!j) = -@log10(@abs(vd.a(3*!j-2,1)/refa(!j) - 1) + 1e-16)
  next
  scalar digits = @min(dg)
  scalar six = digits >= 6
  scalar eleven = digits >= 11
  = six
  = eleven
next
' The estimates of the default run, with its message.
show out1
