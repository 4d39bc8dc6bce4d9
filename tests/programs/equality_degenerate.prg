' TESTBY and TESTBTW on degenerate sets: empty cells, equal means, equal
' values. Statistics that cannot be formed are NA, never errors.
create u 9
series x
x.fill 1, 2, 3, 2, 3, 4, 3, 4, 5
series same = 2
series e = na
series c1
c1.fill 1, 1, 1, 2, 2, 2, 3, 3, 3

' A member without observations is an empty cell: two cells remain, so
' the t-test row is written; the empty one shows count 0 and NA, and "NA"
' under "> Overall".
group g3 x e same
g3.testbtw
g3.testbtw(med)

' Cells 1 2 3, 2 3 4 and 3 4 5 shifted to equal means: F = 0, p = 1.
series z = x - c1
z.testby c1
' Every value equal: F and p NA; the median tests with df 0 and NA.
same.testby c1
same.testby(med) c1
same.testby(var) c1

' V=0 is ignored (100 stays), V= with no value falls through to MEAN.
x.testby(v=0) c1
x.testby(v=, mean) c1
