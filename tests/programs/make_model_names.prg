' MAKEMODEL and MAKESYSTEM take their name from the option N= or from the
' argument, as the object reference's examples write them; a named result
' stays unshown. A name in use, an illegal name, or two different names
' are refused, and no object is made: nothing untitled is shown after the
' error. Without a name the result is shown untitled. BYLAG orders the
' system's regressors by lag.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,30) make_model_names_steps
