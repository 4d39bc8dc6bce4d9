' EXIT ends the run at once, with exit status 0; nothing after it runs.
statusline before
exit
statusline after
xyz
