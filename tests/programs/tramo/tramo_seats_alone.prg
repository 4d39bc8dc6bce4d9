' A SEATS-only run from a command writes SEATS's input file with the
' series block and the OPT text as its $INPUT line, and no $REG line even
' when REG and REGNAME are given (compared with
' tests/data/tramo/tramo_seats_alone/SEATS/SERIE2); only seats_borland is
' called.
create m 1990:01 1994:12
smpl 1990:01 1993:12
series x = 1 + @trend
series z = 2 * @trend
x.tramoseats(runtype=s, opt="noadmiss=1", reg="iuser=-1, nser=1, ilong=52", regname=z)
