' Ordered and censored models: the limit points and their labels, the
' rewritten representations, MAKELIMITS, the prediction table, the residual
' kinds, the censoring messages, limits and indicators, truncation, the
' MEANS view, and the errors of the limits and of the start values. Hand
' values: without regressors the limit points are the quantiles of the
' cumulative shares and the log likelihood is the restricted one; with no
' observation at a limit the censored model is least squares with the
' scale sqrt(SSR/n).
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,40) ordered_censored_steps
