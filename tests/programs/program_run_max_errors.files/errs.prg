' Run by program_run_max_errors: three failing lines between others.
statusline one
!a = 1 / "t"
statusline two
!b = 1 / "t"
statusline three
!c = 1 / "t"
statusline not reached
