' Naming options: NAMES after NAMES agrees; NONAMES after NAMES is error 276.
' exit status 1
create u 4
write out.txt resid
read(names,names) out.txt x
read(names,nonames) out.txt x
