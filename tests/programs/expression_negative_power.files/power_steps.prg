' Run by expression_negative_power.
= (-8)^0.5
scalar s = (-8)^0.5
!v = (-8)^(1/3)
= (-8)^2
= (-2)^-3
' X is -1 0 1 2: the half power fails at the first observation only.
series x = @trend - 1
series r = x^0.5
show r
series q = x^3
show q
