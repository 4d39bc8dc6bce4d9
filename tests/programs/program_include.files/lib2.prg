' Included by lib.prg: found beside the program being run.
statusline second level
