' X12 on quarterly data from 1980Q1: the series block says start = 1980.1
' and period = 4, the display name (with double quotes in it) reaches the
' title with single quotes; the options
' write their blocks (compared with tests/data/x12/x12_quarterly), and the
' saved adjusted series carries the history line of the run.
create q 1980:1 1989:4
series gnp = 50 + @trend
gnp.displayname Real "GNP"
gnp.x12(mode=a, save="d11", flead=0, tf=0, hma=13, sigl=3) gq
gq_sa.label
