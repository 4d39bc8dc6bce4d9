' The filter and smoother moments of a state space object as data members,
' and its gradient views and series. The reference values come from
' statsmodels (sspace_views_reference.py).
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,30) sspace_views_steps
