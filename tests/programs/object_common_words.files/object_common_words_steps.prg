create cw a 1990 1995
pool p1 us uk fr
model m1 eq1
system s1
s1.append y = c(1) + c(2)*x
for %o p1 m1 s1
  {%o}.nosuchword de it
  {%o}.copy {%o}c
  show {%o}c
  {%o}.dname My {%o} object
  {%o}.label
  print {%o}.label
  freeze(f{%o}) {%o}.label
  show f{%o}
next
p1.define
