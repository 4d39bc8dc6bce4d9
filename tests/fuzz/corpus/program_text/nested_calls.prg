create u 10
series x = @trend
%o = "@abs(@abs(@abs(@abs(@abs(@abs(@abs(@abs(@abs(@abs("
%c = "))))))))))"
for !i = 1 to 10
  %o = %o + %o
  %c = %c + %c
next
series z = {%o}x{%c}
