' The structural factorisation of a VAR(2) of three series from the
' command line: a recursive pattern, an over-identified one with its test,
' a long-run pattern, the estimates table, the structural impulses with
' their analytic standard errors and members, and the refusals (no
' restriction type, a bad criterion, an unidentified model, an unestimated
' VAR, standard errors under long-run restrictions); the run goes on under
' RUN's error limit.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,30) var_svar_steps
