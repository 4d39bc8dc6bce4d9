' A line that its program variables make longer than a line may be (65535
' characters) is refused with the length it would have and the limit, not
' as a bad replacement: here a label of 131072 characters.
' exit status 1
create u 1 4
series x = 1
%s = "a"
for !i = 1 to 17
  %s = %s + %s
next
x.label(d) {%s}
