' Run by formula_errors. X = 1 2 3 4 5 6 over 1990-1995.
create a 1990 1995
series x = @trend + 1
group g log(x)

' Unbalanced parentheses: a "(" that never closes, a ")" without "(".
group g2 log(x
group g2 x)

' A name the workfile lacks inside an expression, an expression that ends
' in an operator, a quoted word: no formula, no group.
group g2 log(nothere)
group g2 log(x)+
group g2 log(x) "x"
= g2(1,1)

' A series linked to a database is refused; first the database is opened,
' and a missing one says so.
group g2 db::x

' A failed redefinition leaves G with its formula member: log 2 in 1991.
group g log(x) nothere
= g(2,1)
x(2) = 1
= g(2,1)
