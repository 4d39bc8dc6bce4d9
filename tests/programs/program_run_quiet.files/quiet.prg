' Run quietly by program_run_quiet.
!y = 1
statusline hidden in quiet mode
!z = !y / "t"
statusline not reached
