' Maximum likelihood estimation of a state space object: an AR(1) state
' observed with noise and a stationary initial state. The estimates, the log
' likelihood at the starting values and at the estimates are checked against
' statsmodels (sspace_ml_reference.py); then the output table, its header
' lines under the options, and a model without coefficients.
create mlw a 1901 2000
series y = 0
y.fill 0.547845, 0.787246, 1.324068, 1.39454, -0.649522, 0.754945, -0.817958, -0.893966, -1.259518, -1.02087, -2.247418, 0.232778, 1.316203, 0.644429, 0.509943, 0.255632, 3.192773, 0.348809, 1.036212, -1.452696, 0.467583, 0.002776, -0.239434, -0.694651, -0.694718, -1.717342, -1.946467, -1.260472, -1.667551, 0.09134, 2.880691, 4.0972, 3.655215, 0.535843, 0.243117, 1.112052, -0.369425, -0.670447, -2.367896, -0.639715, -0.157367, 0.131212, 0.375447, 1.445625, 1.453022, 2.420871, 3.075264, -1.635645, 1.397624, 1.841173, 5.213682, 2.005118, 0.814353, 1.314071, -0.558315, -1.343578, -1.112521, -1.405939, 0.711866, -1.073822, -0.144273, -1.844335, -1.217859, -3.554698, 0.528862, 1.515541, -0.169581, -1.742643, -0.700716, 0.69162, 1.177225, -1.157565, 0.077935, -1.877245, -0.60517, -2.307016, -1.175193, 1.703843, 0.483135, -1.643436, -0.044536, 1.394571, 1.594731, 1.292694, 0.03573, 0.791512, -0.411746, 0.982943, 1.747214, -1.269538, -0.179249, -0.307698, 0.43562, 2.256912, 1.043918, -0.317913, 0.502783, 1.497133, 1.458632, 4.440565
sspace ss1
ss1.append @signal y = sv1 + [var = exp(c(1))]
ss1.append @state sv1 = c(2)*sv1(-1) + [var = exp(c(3))]
c(1) = 0
c(2) = 0.5
c(3) = 0
ss1.ml(c=1e-9)
scalar logl_ok = @abs(ss1.@logl - (-174.94573261782855)) < 1e-7
scalar c1_ok = @abs(ss1.@coefs(1) - (-1.4934905984807065)) < 1e-5
scalar c2_ok = @abs(ss1.@coefs(2) - 0.5212605716513323) < 1e-5
scalar c3_ok = @abs(ss1.@coefs(3) - 0.5027867770352772) < 1e-5
scalar moved_ok = @abs(c(2) - 0.5212605716513323) < 1e-5
= logl_ok
= c1_ok
= c2_ok
= c3_ok
= moved_ok
= ss1.@ncoef
= ss1.@regobs
= ss1.@eqncoef(1)
show ss1.output

' Fixed matrices: one filter pass at the starting values.
sspace fixed
fixed.append @signal y = sv1 + [var = 1]
fixed.append @state sv1 = 0.5*sv1(-1) + [var = 1]
fixed.ml
scalar fixed_ok = @abs(fixed.@logl - (-176.97979720696856)) < 1e-9
= fixed_ok
= fixed.@ncoef
show fixed.output

' The header lines of the options; the starting values of a PARAM line.
ss1.append @param c(1) 0 c(2) 0.5 c(3) 0
ss1.ml(b, showopts, deriv=a, c=1e-30, m=0)
ss1.ml(showopts, deriv=f, c=5)

' The coefficient covariance, the gradient summary, and the estimates put
' back into C.
show ss1.coefcov
show ss1.grads
c(2) = 0
ss1.updatecoef
scalar updated_ok = c(2) = ss1.@coefs(2)
= updated_ok
