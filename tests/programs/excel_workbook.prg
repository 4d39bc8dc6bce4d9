' Workbooks: READ of a BIFF8 workbook in a compound document. S=data
' chooses the second sheet, named "Data", whatever the letter case; without
' S= the first sheet is read. Numbers, RK and MULRK cells and cached formula
' results are read; a text formula result, a truth value and an error cell
' are NA. The names come from the shared strings, one of them continued in
' 16-bit characters. A sheet the workbook lacks is error 617.
' exit status 1
cd ../../work
create u 4
read(b2, s=data) two_sheets.xls 3
' 1.5 (NUMBER), 2.25 (formula), 0.5 (RK double), 10 (MULRK)
= gdp(1)
= gdp(2)
= gdp(3)
= gdp(4)
' -7 (RK integer), text formula, error cell, 20 (MULRK)
= cpi(1)
= cpi(2)
= cpi(3)
= cpi(4)
' 123.45 (RK 12345 << 2 | 3), boolean, nothing, 30 (MULRK)
= rate(1)
= rate(2)
= rate(4)
read two_sheets.xls 1
= note(1)
= note(2)
read sst_width_changes.xls 3
= gamma(1)
= beta___two(1)
read(s=other) two_sheets.xls 3
