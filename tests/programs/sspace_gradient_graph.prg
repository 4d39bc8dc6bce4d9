' The gradient graph of a state space object keeps the series it draws: a
' frozen copy, and the graph shown after it, read the group's attributes
' after the view that made them is gone.
create u 1 30
series y = 0
y.fill 0.55, 0.79, 1.32, 1.39, -0.65, 0.75, -0.82, -0.89, -1.26, -1.02, -2.25, 0.23, 1.32, 0.64, 0.51, 0.26, 3.19, 0.35, 1.04, -1.45, 0.47, 0.00, -0.24, -0.69, -0.69, -1.72, -1.95, -1.26, -1.67, 0.09
sspace ss1
ss1.append @signal y = sv1 + [var = exp(c(1))]
ss1.append @state sv1 = c(2)*sv1(-1) + [var = exp(c(3))]
c(1) = 0
c(2) = 0.5
c(3) = 0
ss1.ml(m=1)
freeze(gg) ss1.grads(g)
show gg
ss1.grads(g)
