statusline before
run r.prg
statusline after
