' Sample objects: declared over date pairs, narrowed by their SET
' procedure, named in SMPL, counted by their @OBS member, saved with the
' workfile and read back; bad sample texts leave a sample as it was.
' RUN(V,20) lets the program go on after each error.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,20) samples
