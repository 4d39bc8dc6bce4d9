' Strings cannot be subtracted: the message names the right operand first.
' exit status 1
%a = "text"
= %a - "x"
statusline never shown
