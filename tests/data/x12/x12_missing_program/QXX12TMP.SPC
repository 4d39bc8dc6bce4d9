series{
	title = "X"
	start = 1990.1
	name = "X"
	file = "/tmp/quarix-x12-x12_missing_program/QXX12TMP.DAT"
}

x11{
	sigmalim = (1.5,2.5)
	print = ( +ftestd8 +residualseasf +x11diag +qstat +specsa +specirr)
	savelog = (q,q2,fb1,fd8,msf)
}

