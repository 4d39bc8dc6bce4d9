' TSD files are databases of series: FETCH reads the blocks of a file
' TSDSAVE wrote, STORE replaces the block of its name or appends one
' (TSDFETCH reads what it wrote), RENAME, COPY and DELETE rewrite the file,
' and what a TSD file cannot hold is refused.
' exit status 1
cd ../../work
run(v,20) db_tsd_files_steps
