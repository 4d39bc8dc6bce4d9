' The command form of the input files. OPT becomes the $INPUT line of
' TRAMO's file, each REG text its $REG line, and REGNAME writes the named
' series to QXREG1.DAT, paired with the REG text before it, from the
' sample's first observation to its last (ILONG reaches four past it). The
' files are compared with tests/data/tramo/tramo_command_files.
create m 1990:01 1994:12
smpl 1990:01 1993:12
series x = 1 + @trend
series z = 2 * @trend
x.tramoseats(runtype=t, opt="lam=0,npred=4", reg="iuser=-1, nser=1, ilong=52", regname=z)
