' A label procedure opens no window, and CLOSEALL frees the windows of the
' objects shown, so a run that shows 60 objects in two rounds of 30 never
' reaches the limit of 40 open windows.
workfile w u 1
for !i = 1 to 60
  series s{!i} = !i
next
for !i = 1 to 100
  s1.label(d) text {!i}
next
show s1.label
save w
for !i = 1 to 30
  show s{!i}
next
closeall
open w
for !i = 31 to 60
  show s{!i}
next
closeall
statusline last line
