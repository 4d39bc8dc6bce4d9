' The filter and smoother results of a state space object written into
' series by MAKESTATES and MAKESIGNALS: values against statsmodels
' (sspace_series_reference.py), NA outside the estimation sample, the
' series types each kind offers, the output names and the group option.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,40) sspace_series_steps
