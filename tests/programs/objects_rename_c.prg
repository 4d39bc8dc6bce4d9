' The coefficient vector C cannot be renamed either: error 11.
' exit status 1
create u 5
rename c cc
statusline never shown
