' Frequency conversion of series copied between workfiles: COPY WF::NAME
' takes the object from the open workfile WF, or from the workfile file of
' that name, and converts it to the active workfile's frequency by the
' letters of the C= option or else by the series' own SETCONVERT word.
' Every value was worked by hand.

' The sources: a quarterly series 3, 6, 9, 12 to be spread by constant match
' sum (D); a monthly series 1 to 12 with May missing, summed (S); an annual
' series 10, 20 in a workfile file that is then closed.
create afile a 1990 1991
series a = 10 * (@trend + 1)
a.setconvert d
save
close afile.wf1
create qwf q 1990:1 1990:4
series q = 3 * (@trend + 1)
q.setconvert d
create mwf m 1990:1 1990:12
series m = @trend + 1
smpl 1990:5 1990:5
m = na
smpl @all
m.setconvert s

' Low to high into the monthly workfile: by the series' word each month is a
' third of its quarter; C=R repeats the quarter, C=I runs a line from the
' previous quarter to this one (NA before the first quarter's last month).
copy qwf::q q
copy(c=r) qwf::q qr
copy(c=i) qwf::q qi
!q1 = q(1)
!q4 = q(4)
!qr4 = qr(4)
!qi1 = qi(1)
!qi3 = qi(3)
!qi5 = qi(5)
statusline D: q(1) !q1 q(4) !q4  R: qr(4) !qr4  I: qi(1) !qi1 qi(3) !qi3 qi(5) !qi5

' High to low into the quarterly workfile: the sum of each quarter, May
' skipped; C=L the last month; C=AN the average, NA where a month is NA.
wf qwf
copy mwf::m m
copy(c=l) mwf::m mlast
copy(c=an) mwf::m mavg
!m1 = m(1)
!m2 = m(2)
!ml2 = mlast(2)
!ma2 = mavg(2)
!ma3 = mavg(3)
statusline S: m(1) !m1 m(2) !m2  L: mlast(2) !ml2  AN: mavg(2) !ma2 mavg(3) !ma3

' From the closed workfile's file: each quarter of 1990 gets a quarter of 10.
copy afile::a a
!a1 = a(1)
!a4 = a(4)
statusline file: a(1) !a1 a(4) !a4
