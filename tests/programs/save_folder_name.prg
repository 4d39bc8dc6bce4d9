' SAVE of a name that ends in a separator names no file: error 415, and no
' hidden ".wf1" is written into the folder.
' exit status 1
create kept a 2000 2005
save "bdir/"
