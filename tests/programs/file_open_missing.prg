' OPEN of a workfile file that does not exist: error 9, naming the file
' with the extension OPEN gave it.
' exit status 1
open /nonexistent/Data
