' A user specification file (SFILE) replaces every model block and the x11
' block of the system, whatever other options say; the series block stays
' the system's (compared with tests/data/x12/x12_user_spec). GDIR names the
' folder for the program's graphics, made when missing and passed after -g.
cd ../../work
create m 1990:01 1992:12
series x = 100 + @trend
x.x12(sfile="user.spc", mode=a, flead=6, save="d11", gdir="/tmp/quarix-x12-x12_user_spec/graphs")
