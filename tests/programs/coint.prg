' The Johansen cointegration test from the command line: COINT of a VAR
' and of a group in several trend cases, the settings it needs and those
' it refuses (no trend, restrictions without a text), the five-case
' summary, SAVE=, the VAR's restriction texts (CLEARTEXT, APPEND) and the
' tests of restrictions over ranks, one relation left free; the run goes
' on under RUN's error limit.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,30) coint_steps
