' The TRAMO input file of 40 quarterly observations from 1990Q3, one of
' them NA: "qxtramo", the line "40 1990 3 4", one line per observation
' with NA as " -99999", and no namelist without OPT (compared with
' tests/data/tramo/tramo_quarterly_serie/TRAMO/SERIE).
create q 1990:3 2000:2
series x = 100 + @trend / 4
smpl 1991:1 1991:1
x = na
smpl @all
x.tramoseats(runtype=t)
