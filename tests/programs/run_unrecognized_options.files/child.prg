statusline child ran
