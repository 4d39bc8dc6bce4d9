create erw a 1951 2000
series y = sin(1.3*@trend) + 0.05*@trend
series x = cos(0.4*@trend)
sspace pr
pr.append @signal y = sv1 + [var = 1]
pr.append @state sv1 = 0.5*sv1(-1) + [var = 1]
pr.append @mprior m0
pr.ml
vector(2) m0 = 0
pr.ml
delete m0
matrix(1,1) m0 = 0
pr.ml
delete m0
vector(1) m0 = 0.5
pr.ml
= pr.@logl

' A regressor of a state equation that is missing inside the sample breaks
' it; in a signal equation it only makes the signal missing there.
series z = x
smpl 1960 1960
z = na
smpl @all
sspace st
st.append @signal y = sv1 + [var = 1]
st.append @state sv1 = 0.5*sv1(-1) + z + [var = 1]
st.ml
sspace sg
sg.append @signal y = sv1 + z + [var = 1]
sg.append @state sv1 = 0.5*sv1(-1) + [var = 1]
sg.ml
= sg.@regobs
show sg.output
show sg.coefcov
sg.updatecoef
sg.grads
pr.grads(g, t)

' Fewer observations than coefficients.
smpl 1951 1952
sspace few
few.append @signal y = c(1)*sv1 + [var = exp(c(2))]
few.append @state sv1 = c(3)*sv1(-1) + [var = exp(c(4))]
few.ml
smpl @all
