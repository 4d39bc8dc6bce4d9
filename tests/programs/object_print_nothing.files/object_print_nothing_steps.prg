workfile w u 6
series x = @trend
series y = 1 + 2*x
equation eq1.ls y c x
print eq1.makeresid r1
freeze(f1) eq1.makeresid r2
scalar made = @isobject("r1") + @isobject("r2") + @isobject("f1")
show made
sample s1 1 3
print s1
freeze(f2) s1
scalar frozen = @isobject("f2")
show frozen
