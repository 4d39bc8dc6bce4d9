' A program file of binary bytes is refused when it is read, with a message
' that says so, and none of it runs.
' exit status 1
cd ../../work
run garbage
