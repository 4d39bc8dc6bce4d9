create u 10
series x = @trend
vector(3) v = 1
%o = "d("
%c = ")"
for !i = 1 to 14
  %o = %o + %o
  %c = %c + %c
next
series z = {%o}x{%c}
