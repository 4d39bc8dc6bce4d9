series{
	title = "X"
	start = 1990.1
	name = "X"
	file = "/tmp/quarix-x12-x12_user_spec/QXX12TMP.DAT"
}

x11{
	mode = mult
	save = (d12)
}
