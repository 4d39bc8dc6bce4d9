' A string literal without its closing quote is refused.
' exit status 1
%s = "abc
statusline never shown
