create mw a 1951 1970
series x = @trend + 1
series y = 1 + 0.5*x + sin(1.7*x)
series z = cos(x)
equation eq1.ls y c x
model m1 eq1 v1
show m1
model m1 s9
show m1.spec
model m2 x-y
show m2
equation eq2
eq2.makemodel m3
show m3
eq1.makemodel m5
show m5
eq1.makemodel x
show x
eq1.makemodel
var v0
v0.makemodel m6
var v1.ls 1 1 y z
v1.makemodel m6
show m6
param c(1) 0 c(2) 0 c(3) 1
logl ll1
ll1.makemodel m7
ll1.append @logl ll
ll1.append res = y - c(1) - c(2)*x
ll1.append ll = -0.5*(log(6.283185307179586*c(3)) + res^2/c(3))
ll1.ml
param c(1) 7
ll1.makemodel m7
show m7
scalar c1 = c(1)
show c1
sspace ss1
ss1.makemodel m8
ss1.append y = c(1) + sv1 + [var = exp(c(2))]
ss1.append @state sv1 = sv1(-1) + [var = exp(c(3))]
ss1.ml
ss1.makemodel m8
show m8
ss1.updatecoef
scalar c1 = c(1)
show c1
solve m1
solve m9
m1.solve
solve(d=s) m1
m1.append y = c(1) + c(2)*x
show m1
model m4.append y = 2*x
show m4
store(i) m1
delete m1
solve m1
show m1
