' Systems of equations: SYSTEM and APPEND, the estimation words and SYS
' refused as outside this system with the text left as it was, MAKESYSTEM of
' a VAR (named, by lag, untitled, a refused name, never estimated),
' STORE(I) and FETCH of a .dbs file, SYS reading a missing system from its
' file, and systems saved with the workfile and read back.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,40) systems_steps
