' FOR loops nested ten deep: the innermost body runs once for every
' combination of the outer counters (2 x 2 passes here).
!count = 0
for !a = 1 to 2
 for !b = 1 to 2
  for !c = 1 to 1
   for !d = 1 to 1
    for !e = 1 to 1
     for !f = 1 to 1
      for !g = 1 to 1
       for !h = 1 to 1
        for !i = 1 to 1
         for !j = 1 to 1
          !count = !count + 1
         next
        next
       next
      next
     next
    next
   next
  next
 next
next
statusline passes !count
