' FETCH with a C= text the conversion parser does not know stops with the
' C= option and its value in the message.
' exit status 1
workfile a 2000 2005
dbcreate conv
fetch(c=z) gdp
