' The arguments of a run are %0, %1, ...: without any (as this file runs
' among the program tests) the names stay unbound; the test
' program.program_arguments_run runs it with three words.
statusline first {%0} second {%1}
include args_part
