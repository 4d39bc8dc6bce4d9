include data.prg
equation e1.logit(c=1e-13) yb c x1 x2
e1.testfit(u)
e1.testfit(5,u)
' Grouping by a series: eight columns, no H-L column or row.
series g = @round(x2*2)
e1.testfit(s=g,v)
' 200 distinct values of X1 exceed the cell limit unless L= raises it.
e1.testfit(s=x1,v)
e1.testfit(s=x1,v,l=250)
' Errors: a name that is no series, a constant grouping.
e1.testfit(s=nosuch)
series one = 1
e1.testfit(s=one,v)
