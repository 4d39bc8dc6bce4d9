series{
	title = "Real 'GNP'"
	start = 1980.1
	period = 4
	name = "GNP"
	file = "/tmp/quarix-x12-x12_quarterly/QXX12TMP.DAT"
}

transform{
	power=0.000000
}

forecast{
	maxlead=0
}

x11{
	mode = add
	trendma = 13
	sigmalim = (1.5,2.5)
	print = ( +ftestd8 +residualseasf +x11diag +qstat +specsa +specirr)
	save = (D11)
	savelog = (q,q2,fb1,fd8,msf)
}

