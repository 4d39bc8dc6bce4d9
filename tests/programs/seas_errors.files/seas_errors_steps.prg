create q 1990:1 1994:4
series x = 10 + @trend + 3 * (@quarter = 2)
' 15 quarters: 405.
smpl 1991:2 1994:4
x.seas(m) xsa
' A zero at the first or the last included observation: 404 under the ratio
' method, with xsa left as it was; the difference method runs.
smpl 1991:1 1994:4
series xsa = 5
x(5) = 0
x.seas(m) xsa
x.seas(a) xda
x(5) = 15
x(20) = -1
x.seas(m) xsa
scalar kept = @max(xsa) = 5 and @min(xsa) = 5
show kept
' Annual data.
create a 1990 2010
series y = @trend + 1
y.seas(m)
