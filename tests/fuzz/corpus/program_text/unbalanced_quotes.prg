scalar a = "abc
show "
"
