' EXITLOOP outside any loop is error 229.
' exit status 1
statusline before
exitloop
statusline never
