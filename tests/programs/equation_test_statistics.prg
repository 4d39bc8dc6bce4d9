' The t-statistics and their probabilities of an equation as members,
' @TSTATS and @PVALS, are the numbers of its output table. On y = 1, 3, 2,
' 5, 4 against x = 1 ... 5 by hand: b = 0.8 and a = 0.6, s^2 = 3.6/3, the
' t-statistics 4/sqrt(3) and 0.6/sqrt(1.32) = 0.5222329678670935, with 3
' degrees of freedom the two-sided probabilities 0.10408803866182778 and
' 0.6376180914006018 (the t distribution's tail, scipy). An exact fit has
' standard errors of 0: its table and both members show NA, with no error.
create u 5
series x = @trend + 1
series y = 0
y.fill 1, 3, 2, 5, 4
equation eq.ls y c x
vector t = eq.@tstats
vector p = eq.@pvals
scalar tok = @abs(t(1) - 0.5222329678670935) < 1e-12 and @abs(t(2) - 4/@sqrt(3)) < 1e-12
show tok
scalar pok = @abs(p(1) - 0.6376180914006018) < 1e-12 and @abs(p(2) - 0.10408803866182778) < 1e-12
show pok
series z = 1 + 2*x
equation ex.ls z c x
show ex
vector xse = ex.@stderrs
vector xt = ex.@tstats
vector xp = ex.@pvals
show xse
show xt
show xp
