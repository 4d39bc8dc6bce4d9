' A UTF-8 byte-order mark in front of the first line is no part of the
' program: the line after it runs as written.
statusline first
