' The commands of the guide's first study, in its order: a workfile, the
' import of study.txt, a look at the data, an equation, a test, a forecast,
' a save and the study opened again. The data are made so that the least
' squares line is known exactly: cons = 10 + 0.8 gdp, residuals +1, -1, -1,
' +1 over each four years (sum of squares 20, standard error of the
' regression sqrt(20/18) = 1.054093, Durbin-Watson 2).
' The study's file lies beside the program, not in the data folder.
cd ../../work
workfile study a 2001 2020
read(skipcol=1) study.txt 2
' A look at the data: the group's spreadsheet (shown again below whenever
' its data change).
group g1 gdp cons
show g1
equation eq1.ls cons c gdp
' The Wald test of c(2) = 1: (0.8 - 1)^2 / var(b2) = 602.82.
eq1.wald c(2) = 1
' Two more years with gdp given, and the forecast of cons over them:
' 10 + 0.8 * 202 = 171.6 and 10 + 0.8 * 205 = 174.
range 2001 2022
smpl 2021 2021
gdp = 202
smpl 2022 2022
gdp = 205
smpl 2021 2022
eq1.forecast consf
show consf
smpl @all
save study
close study
open study.wf1
' The estimates and the forecast come back from the file.
= eq1.@coefs(2)
= @elem(consf, "2022")
