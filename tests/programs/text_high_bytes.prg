' Bytes from 128 up, the letters of the Windows-1252 code page, are text
' everywhere: in strings and comments, in a command's argument, in file names.

' An accented word in a string and in a comment: the string keeps its bytes.
%s = "été café" ' un café crème
statusline {%s}

' A command's argument keeps the accented letters at its ends.
statusline été à

' A quoted file name keeps every byte: the workfile saved as "café" opens
' again under that name.
workfile w a 1990 1995
save "café"
close w
open "café"
