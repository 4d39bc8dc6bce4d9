' Flow-of-control statements are read as such but do not run in this
' version: the FOR line fails when it is reached, after the lines before it.
' exit status 1
statusline before
for !i = 1 to 3
  statusline in the loop
next
