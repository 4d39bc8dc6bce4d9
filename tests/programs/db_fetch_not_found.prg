' FETCH of one name that the database does not hold names the database and
' the object; the password option shows as ****.
' exit status 1
workfile a 2000 2005
dbcreate only
fetch(p=hunter2) gdp
