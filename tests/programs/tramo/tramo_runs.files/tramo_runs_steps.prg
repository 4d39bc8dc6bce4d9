' 48 months of data, and the workfile runs 3 months further.
create m 1990:01 1994:03
smpl 1990:01 1993:12
series x = 1 + @trend

' RUNTYPE=T calls only TRAMO, S only SEATS, TS (the default) both, TRAMO
' first; the output text is TRAMO's, then SEATS's.
x.tramoseats(runtype=t)
x.tramoseats(runtype=s)
x.tramoseats(opt="npred=3")

' SAVE=* with a base name makes all eight series: the sample is filled
' from the .T files, the three months after it from the forecast files.
x.tramoseats(save=*) base2
smpl @all
scalar hat = @elem(base2_hat, "1994:02")
scalar lin = @elem(base2_lin, "1990:05")
scalar pol = @elem(base2_pol, "1990:05")
scalar sa = @elem(base2_sa, "1993:12")
scalar safc = @elem(base2_sa, "1994:03")
scalar trd = @elem(base2_trd, "1994:01")
scalar ir = @elem(base2_ir, "1991:01")
scalar sf = @elem(base2_sf, "1994:02")
scalar cyc = @elem(base2_cyc, "1990:02")
scalar cycfc = @elem(base2_cyc, "1994:03")
show hat
show lin
show pol
show sa
show safc
show trd
show ir
show sf
show cyc
show cycfc
base2_sa.label
smpl 1990:01 1993:12

' TRAMO alone makes only _HAT, _LIN and _POL: HAT from PRED.T6 and LIN
' from XLIN.T.
x.tramoseats(runtype=t, save="hat lin pol sa cyc") base3
scalar made = @isobject("base3_hat") + @isobject("base3_lin") + @isobject("base3_pol")
scalar notmade = @isobject("base3_sa") + @isobject("base3_cyc")
show made
show notmade
smpl @all
scalar hat3 = @elem(base3_hat, "1994:01")
scalar lin3 = @elem(base3_lin, "1990:05")
show hat3
show lin3
smpl 1990:01 1993:12

' A reused output series keeps its values where the run writes none (before
' the sample); where a result file is short, 49 names the file and the
' observation it lacks is NA, not the old value.
smpl @all
series base4_sa = 99
smpl 1990:02 1993:12
x.tramoseats(opt="short=1", save="sa") base4
smpl @all
scalar before = @elem(base4_sa, "1990:01")
scalar early = @elem(base4_sa, "1993:11")
scalar last = @elem(base4_sa, "1993:12")
show before
show early
show last
smpl 1990:01 1993:12

' TRAMO that leaves no SEATS.ITR stops the SEATS step with 9 naming it;
' SEATS that finds no series leaves NOSERIE.OUT as its output text; TRAMO
' that leaves no output text stops with 46 and the hint on its input.
x.tramoseats(opt="noitr=1")
x.tramoseats(opt="noserie=1")
x.tramoseats(runtype=t, opt="noout=1")
