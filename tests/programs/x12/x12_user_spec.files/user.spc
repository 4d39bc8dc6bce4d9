x11{
	mode = mult
	save = (d12)
}