' @ISOBJECT needs a workfile: without one, error 20 ends the run.
' exit status 1
= @isobject("x")
statusline never shown
