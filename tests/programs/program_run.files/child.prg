' Run by program_run with arguments.
statusline child: %0 %1 %2, x is {!x}
