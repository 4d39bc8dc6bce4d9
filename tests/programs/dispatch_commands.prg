' Commands carried out by the dispatch itself.

' STATUSLINE shows its text with the case as typed.
statusline Mixed Case  Text

' TOC before any TIC says so; the clock is fixed, so no time passes.
toc
tic
toc

' Automatic printing on and off; CLOSEALL with no window open.
pon
poff
closeall
