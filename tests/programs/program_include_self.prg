' A file that includes itself is refused with error 221 when the program is
' compiled, before any line runs: there is no loop.
' exit status 1
statusline never runs
include loop
