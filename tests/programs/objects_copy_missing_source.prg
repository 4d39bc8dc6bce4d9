' COPY of a plain name that is not there is error 6.
' exit status 1
create u 5
copy nosuch y
statusline never shown
