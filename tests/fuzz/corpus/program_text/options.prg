' Options in parentheses directly after a command word: up to twenty are
' taken off the word; with a blank before it the group is argument text.

' One, two and exactly twenty options.
statusline(a) one option
statusline(a,b) two options
statusline(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20) twenty options

' Empty options between commas, and a nested group in an option.
statusline(a,,f(1,2)) empty and nested

' A blank before the group: the group belongs to the text shown.
statusline (a,b) shown with the group
