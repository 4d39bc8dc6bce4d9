' A worksheet name is read as a worksheet whatever (T=) says: after the
' checks of the description, the not-available error.
' exit status 1
cd ../../work
create u 4
read(t=csv) sheet.wk1 x
