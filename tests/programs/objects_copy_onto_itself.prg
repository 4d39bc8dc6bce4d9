' COPY of an object onto itself does nothing; COPY with no destination
' would ask for one, which a program cannot, so it does nothing either.
create objs u 5
series x = 1
copy x x
copy x
save
load objs
