' A SAVE under a name that is no workfile file (error 47) writes nothing and
' leaves the workfile its file and its name: the SAVE after it writes
' first.wf1 again, with the series made in between, and the workfile is
' still FIRST for CLOSE.
' exit status 1: the refused SAVE is reported, and the run goes on
cd ../../work
run(v,5) save_refused_keeps_old_file_steps
