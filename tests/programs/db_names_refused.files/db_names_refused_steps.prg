create u 1 3
series x = 1
dbcreate refusals
store(d=refusals) x
fetch refusals::x%
fetch refusals::x.y
fetch refusals::
fetch refusals::x::y
fetch refusals:::x
dbcreate ""
dbcreate "sub/"
dbcreate "/"
' the quotes of D= are not part of the name
delete x
fetch(d="refusals") x
store(d="refusals") x
' nothing is said to be stored into a database that is not there
store(d=nosuchdb) x
dbrebuild nosuchdb rebuilt
dbopen rebuilt
