' The label view of a matrix: the name, the label fields, the remarks and
' the history, captions on the left; every object has one. A view that
' cannot be built ends in an error (object_freeze_no_view).
create u 10
matrix(2,2) m
m.displayname Two by two
m.label
