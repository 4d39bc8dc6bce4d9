' SEAS by ratio to and difference from a moving average, on 22 quarters
' from 1990Q3. The factors equal numpy's computation of the method
' (tests/seasonal/moving_average_reference.py) to 1e-12; the ratio factors
' multiply to 1 and the difference factors add to 0; the adjusted series
' times (plus) the factors gives the series back.
create q 1990:3 1995:4
series x
x.fill 108.0, 92.2, 109.4, 103.1, 116.3, 100.0, 117.2, 111.4, 124.1, 108.3, 125.0, 119.2, 132.4, 116.1, 133.3, 127.0, 140.2, 124.4, 141.1, 135.3, 148.0, 132.2

' Ratio, with a factor series: the table of the factors.
x.seas(m) xsa xsf
series ref = 1.043252473018944 * (@quarter = 1) + 0.9763664690754605 * (@quarter = 2) + 1.0685753564530458 * (@quarter = 3) + 0.9187398764948037 * (@quarter = 4)
scalar close = @max(@abs(xsf - ref)) < 1e-12
show close
scalar close = @abs(@elem(xsf, "1991:1") * @elem(xsf, "1991:2") * @elem(xsf, "1991:3") * @elem(xsf, "1991:4") - 1) < 1e-14
show close
series back = xsa * xsf
scalar close = @max(@abs(back - x)) < 1e-12
show close

' Difference.
x.seas(a) xda xdf
series ref = 4.988281250000002 * (@quarter = 1) - 3.011718749999998 * (@quarter = 2) + 8.035156249999998 * (@quarter = 3) - 10.011718750000002 * (@quarter = 4)
scalar close = @max(@abs(xdf - ref)) < 1e-12
show close
scalar close = @abs(@elem(xdf, "1991:1") + @elem(xdf, "1991:2") + @elem(xdf, "1991:3") + @elem(xdf, "1991:4")) < 1e-12
show close
series back = xda + xdf
scalar close = @max(@abs(back - x)) < 1e-12
show close

' On a shorter sample the factor series still fills the whole workfile;
' the adjusted series only the sample (exactly 4 years pass).
smpl 1992:1 1995:4
x.seas(m) ysa ysf
scalar filled = @elem(ysf, "1990:3")
show filled
scalar outside = @isna(@elem(ysa, "1991:4"))
show outside

' Without names: the first 7 characters of the name and SA.
smpl @all
series longnamex = x
longnamex.seas(a)
scalar made = @isobject("longnamsa")
show made
