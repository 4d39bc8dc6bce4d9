' A name that begins with a drive letter is a relative name like any other:
' SAVE puts it in the data folder, not in the process's current folder, so
' a load through the data folder's own name finds it.
create kept a 2000 2005
scalar x = 7
save "a:b"
load "../Documents/a:b"
show x
