' SAVE into a folder where nobody may make files: the file error names the
' file.
' exit status 1
create kept a 2000 2005
scalar x = 1
save /proc/kept
