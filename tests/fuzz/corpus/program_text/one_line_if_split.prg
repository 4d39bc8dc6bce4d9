if 1 then scalar a = 1 else scalar b = 2 endif
if 1 then else endif
else then endif
