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
