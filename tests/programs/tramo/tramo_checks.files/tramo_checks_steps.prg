create m 1990:01 2040:12
series x = @trend

' Monthly data need 36 observations: 35 fail, 36 pass; more than 600 fail.
smpl 1990:01 1992:11
x.tramoseats(runtype=t)
smpl 1990:01 1992:12
x.tramoseats(runtype=t)
smpl @all
x.tramoseats(runtype=t)
smpl 1990:01 2039:12
x.tramoseats(runtype=t)

' A sample with a break.
smpl 1990:01 1992:12 1994:01 1996:12
x.tramoseats(runtype=t)

' The options: an odd number of REG texts; REGNAME with a count that does
' not match, with IUSER=1, without ILONG, with an ILONG short of the sample
' or past the workfile, of a name that is no series or group.
smpl 1990:01 1993:12
series z = 1
x.tramoseats(reg="iuser=-1, nser=1, ilong=48")
x.tramoseats(reg="iuser=-1, nser=2, ilong=48", regname=z)
x.tramoseats(reg="iuser=1, nser=1, ilong=48", regname=z)
x.tramoseats(reg="iuser=-1, nser=1", regname=z)
x.tramoseats(reg="iuser=-1, nser=1, ilong=47", regname=z)
smpl 2000:01 2040:12
x.tramoseats(reg="iuser=-1, nser=1, ilong=493", regname=z)
smpl 1990:01 1993:12
x.tramoseats(reg="iuser=-1, ilong=48", regname=z)
x.tramoseats(reg="iuser=-1, nser=1, ilong=48", regname=nothere)
x.tramoseats(regname=z)

' Base names: 21 characters are too many; a matrix already holding one of
' the eight output names stops the run even when that series is not saved.
x.tramoseats(runtype=t) abcdefghijklmnopqrstu
matrix(2,2) base_sa
x.tramoseats(runtype=t, save="hat") base

' Quarterly data need 16 observations, semi-annual 12; weekly data and
' undated data are refused before any other check.
create q 1990:1 1993:3
series y = @trend
y.tramoseats(runtype=t)
create s 1990:1 1995:1
series y = @trend
y.tramoseats(runtype=t)
create w 1/1/1990 12/31/1990
series y = @trend
y.tramoseats(runtype=t)
create u 1 100
series y = @trend
y.tramoseats(runtype=t)
