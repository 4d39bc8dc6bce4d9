' Worksheets. A worksheet name is read as a worksheet whatever (T=)
' says; the names row above the data cell B2 names the series. A WRITE to
' WK1, to WK3 and to an Excel worksheet reads back, the missing value as
' an empty cell. A WRITE over an existing workbook is refused and leaves
' it as it was.
' exit status 1
cd ../../work
create a 1990 1993
read(t=csv) sheet.wk1 1
= gdp(1)
= gdp(2)
= gdp(3)
series x = 1.25
x(3) = na
write out.wk1 x gdp
read out.wk1 a b
= a(1)
= a(3)
= b(2)
write out.wk3 x
read out.wk3 w
= w(2)
= w(3)
write(dates=first) out.xls x gdp
read out.xls p q
= p(1)
= p(3)
= q(2)
write book.xls x
