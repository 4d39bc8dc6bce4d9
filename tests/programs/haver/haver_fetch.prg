' HFETCH through the stand-in Haver library (tests/haver_stub): a series
' arrives over its own dates and is moved into the workfile, converted to
' its frequency; the databases are the options, else the lines of
' "HAVERDIR.ini".
' haverdir usecon
' haverdir intl
cd ../../work
create q 1997q1 2006q4

' The date numbers 981 and 1054 are 1998.1 and 2005.4: the quarters before
' and after are NA. A value of exactly 1e9 is NA, 999999999 a number.
hfetch(usecon) gdp
= gdp(4)
= gdp(5)
= gdp(6)
= gdp(7)
= gdp(8)
= gdp(36)
= gdp(37)
show gdp.label

' Monthly values 1 to 6 from 1998.01 converted by C=: sums 6 and 15, first
' values 1 and 4.
hfetch(usecon, c=s) ipm
= ipm(5)
= ipm(6)
hfetch(c=f, usecon) ipm
= ipm(5)
= ipm(6)

' Weekly (Fridays 1/2/1998 to 1/23/1998: 2 4 6 8) and five-day daily data
' (Monday 1/5/1998 to Friday 1/9/1998: 1 to 5), averaged into 1998Q1.
hfetch(usecon) wkly dly
= wkly(5)
= dly(5)

' The names of the coefficient vector and the residual series get an "X".
hfetch(usecon) c resid
= cx(5)
= residx(6)

' A name that only the second database holds is fetched from it, whether
' the list comes from the options or from "HAVERDIR.ini".
hfetch(usecon, intl) jpn
= jpn(6)
delete jpn
hfetch jpn
= jpn(5)

' In a program, HFETCH without names does nothing (the dialog is not shown).
hfetch(usecon)
