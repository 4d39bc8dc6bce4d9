' SAVE into a folder that does not exist: the file error names the file.
' exit status 1
create kept a 2000 2005
scalar x = 1
save /nonexistent/kept
