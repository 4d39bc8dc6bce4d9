' COPY of stored objects by a pattern names each copy by the destination
' pattern; FETCH(D=) takes plain names from that database while a name with
' its own database comes from there.
workfile a 2000 2004
series gx = 1
series gy = 2
series cpi = 3
dbcreate one
store gx gy
dbcreate two
store cpi
delete gx gy cpi

' g* in ONE becomes new_* in the workfile
copy one::g* new_*
show new_x new_y

' gx from ONE, cpi from TWO
fetch(d=one) gx two::cpi
show gx cpi
