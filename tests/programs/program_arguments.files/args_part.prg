' Included by program_arguments: the arguments are bound before it runs.
statusline included sees %2
