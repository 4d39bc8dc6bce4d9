nosuch 1
statusline after the first error
close
series z = 1
statusline not reached
