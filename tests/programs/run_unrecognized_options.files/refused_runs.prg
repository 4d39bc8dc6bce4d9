run(x) child
run(5x) child
run(v, 1.5) child
run(q, 2, v, 3) child
statusline still here
run(verbose, 3) child
