' Model objects from the command line: declarations with link lines, an
' existing model taking more, illegal names, MAKEMODEL of equations, VARs,
' likelihood and state space objects (named, untitled, a name held by a
' series), SOLVE and a model's SOLVE refused as outside this system (also
' for a model read from its file), APPEND, and STORE(I)/FETCH(I) of a
' model; the run goes on under RUN's error limit. The likelihood's model
' holds its estimates while the coefficient vector keeps what it held; the
' estimates are the least squares ones of Y on C and X with the variance
' SSR/T (models.files/models_reference.py: 1.027356272, 0.5025208565,
' 0.5024314404), which the maximiser reaches to six digits.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,40) models_steps
