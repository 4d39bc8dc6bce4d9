' A name that begins with "." after INCLUDE is a file name beside the
' program, not an object reference.
include ./dotlib
statusline after include x is {!x}
