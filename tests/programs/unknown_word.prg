' A first word that is neither a command nor a statement makes an
' expression line; expressions are not evaluated in this version, so the
' line fails, names itself in upper case, and the run stops there.
' exit status 1
statusline before
xyz 1 ' a comment is not part of the line
statusline never shown
