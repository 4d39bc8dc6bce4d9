' CD to a folder that does not exist: error 40, with the folder as typed.
' exit status 1
cd no_such_folder
