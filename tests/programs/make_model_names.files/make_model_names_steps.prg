create mm a 1951 1970
series x = @trend + 1
series y = 1 + 0.5*x + sin(1.7*x)
series z = cos(x)
equation eq1.ls y c x
eq1.makemodel(n=m1)
show m1
eq1.makemodel mod2
show mod2
var v1.ls 1 2 y z
v1.makemodel(n=mv)
show mv
v1.makemodel mod3
show mod3
v1.makesystem sys2
show sys2
v1.makesystem(n=sys3,bylag)
show sys3
' Refused: each line below makes nothing.
eq1.makemodel(n=m1)
eq1.makemodel x
eq1.makemodel(n=m2) m3
eq1.makemodel 1bad
v1.makemodel(n=v1)
v1.makesystem(n=v1)
v1.makesystem x
= @isobject("m2") + @isobject("m3")
' Without a name: an untitled model and system.
eq1.makemodel
v1.makesystem
