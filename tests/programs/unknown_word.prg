' A first word that is neither a command nor a statement makes an
' expression line; the line does not parse, so the error names the word
' in upper case, the failing line follows, and the run stops there.
' exit status 1
statusline before
xyz 1 ' a comment is not part of the line
statusline never shown
