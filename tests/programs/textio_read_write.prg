' READ and WRITE of delimited text files: the rules for items, numbers,
' line ends and names, and a WRITE read back. The files are beside the
' program, so the data folder moves there first.
cd ../../work
create u 4

' .CSV, .TXT and no extension are text. 1,,3 is 1, NA, 3 by its column;
' with MULT the two commas count as one, so 3 is the second item.
read(t=csv) commas.csv x y z
= x(1)
= y(1)
= z(1)
read(mult) commas.csv x y
= y(1)
read noext x y
= y(1)

' (1,234) with NEGPAREN and ALLOWCOMMA, $12 with CURRENCY=$ and 1.5D3. The
' file holds a comma, so the delimiter is given (D=T).
read(d=t,negparen,allowcomma,currency=$) money.txt x y z
= x(1)
= y(1)
= z(1)

' CR LF, a lone CR and a lone LF each end one line; the last line has none.
read ends.txt x
= x(1)
= x(2)
= x(3)
= x(4)

' A names line names the series when the argument is a number of series.
read named.csv 2
= gdp(2)
= cpi(2)

' Not a rectangle: the items fill two series observation by observation.
read(norect) six.txt p q
= p(1)
= p(2)
= p(3)
= q(1)
= q(2)
= q(3)

' WRITE with dates, read back without the date column.
write(t=txt,dates) out.txt p q
read(skipcol=1) out.txt r s
= r(3)
= s(3)
= s(4)
