' DELETE of a plain name that names nothing is error 6, and the run stops;
' the pattern before it matched nothing and passed in silence.
' exit status 1
create u 5
delete nosuch*
delete nosuch
statusline never shown
