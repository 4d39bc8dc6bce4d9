' A twenty-first option is refused with error 216 and the command does not
' run; the message names the word and the line, wrapped in the error box.
' exit status 1
statusline(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21) not shown
