' SORT without key series would ask for them in the Sort dialog, which a
' program cannot show.
' exit status 1
create a 1990 1999
sort
statusline never shown
