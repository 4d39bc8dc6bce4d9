' @OTOD needs a workfile: without one, error 20 ends the run.
' exit status 1
= @otod(1)
statusline never shown
