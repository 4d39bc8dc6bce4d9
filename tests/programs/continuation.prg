' A line ending in a blank and an underscore goes on with the next line:
' the lines are joined with one blank, each continued line trimmed and its
' comment cut. Without the blank the underscore is text.

statusline joined _
     from two lines

statusline three _
  lines _
  joined ' a comment on the last line is cut

statusline not_
statusline joined

' A blank and an underscore inside an open double quote are text: the line
' does not go on, and the next line runs once, as a line of its own.
statusline "quoted _
statusline second

' A blank line inside a continued statement joins nothing; the statement
' goes on with the line after it.
statusline four _

  lines
