' In a program a single COPY onto an existing object leaves error 8; only
' the option O replaces it, and that does not carry over to the next COPY.
' exit status 1
create u 5
scalar a = 1
scalar b = 2
copy(o) a b
show b
scalar a = 3
copy a b
statusline never shown
