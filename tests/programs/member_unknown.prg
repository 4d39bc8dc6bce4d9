' An @-word after an object's name that is no member of that object is
' refused with "is not a member or procedure of", for every kind of object
' (in a scalar assignment and in a series formula), not as a syntax error.
' exit status 1: the errors are reported one by one, the run going on
cd ../../work
run(v,60) member_unknown_steps
