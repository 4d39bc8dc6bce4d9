' A lag, bandwidth or order that the data cannot carry is refused before
' anything is built or estimated, with an error the user can act on: a
' fixed unit root lag or bandwidth at or beyond the test regression's
' observations, a causality lag count beyond 255 or beyond every pair's
' observations, a negative ARCH order, a state space model whose signal
' has fewer observed periods than coefficients.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,20) options_beyond_the_data_steps
