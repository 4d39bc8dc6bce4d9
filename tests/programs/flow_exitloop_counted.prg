' EXITLOOP outside any loop is reported once, and the run goes on with the
' next line, also when errors are allowed to go on.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,1000) stray_exitloop
