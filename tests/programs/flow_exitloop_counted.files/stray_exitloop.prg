' Run by flow_exitloop_counted: EXITLOOP outside any loop, then inside an IF
' outside any loop, then lines that must run; RUN ends the calling program.
exitloop
statusline after the stray exitloop
if 1 then
  exitloop
  statusline inside the if after exitloop
endif
statusline after endif
!n = @errorcount
statusline errors so far: !n
