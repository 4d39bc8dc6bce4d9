workfile w u 8
series x = @trend
group g2 x(1 to 2147483647)
group g3 x(-9 to 0)
scalar made = @isobject("g2") + @isobject("g3")
show made
group g4 x(0 to 8)
scalar members = g4.@count
show members
group g5 x(-2 to -4)
show g5
