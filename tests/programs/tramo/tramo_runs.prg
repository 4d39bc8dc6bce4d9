' TRAMO/SEATS runs through the stand-in library (tests/tramo_stub), which
' logs its calls and writes result files of values easy to check: with x
' the series, SAFIN.T = x / 2, TRFIN.T = x + 1, IRFIN.T = 0.5, SFIN.T = 2,
' CFIN.T = -x, SERIE.T = x, XLIN.T = 2x, XINT.T = x; the j-th forecast of
' FUNORIG.T5 is 1000 + j, of FSAFIN.T5 2000 + j (rows of three), of
' FTRFIN.T5 3000 + j ..., of FCYCFIN.T5 6000 + j; of PRED.T6 3000 + j.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,40) tramo_runs_steps
