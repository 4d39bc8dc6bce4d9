' A lag range is bounded by the workfile's length: a range that reaches
' beyond it is refused at once, before any member is made, with the range
' error, instead of making members without end. Within the length the
' range gives one member per lag.
' exit status 1: the refusals are reported, the run going on
cd ../../work
run(v,10) lag_range_beyond_workfile_steps
