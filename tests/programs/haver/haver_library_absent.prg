' Without the vendor's library in the folder of "HaverPath", every Haver
' command stops with error 249, named database or not.
' haver library absent
' exit status 1
cd ../../work
create q 1998q1 1998q4
run(v,5) haver_library_absent_steps
