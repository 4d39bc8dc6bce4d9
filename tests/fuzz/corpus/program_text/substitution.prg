' Program variables are replaced in command lines before they run. With no
' variable defined, %NAME and {%NAME} vanish from the text; a "%" that no
' letter or digit follows stays.
statusline s_%V
statusline {%NAME}done
statusline 50% off
