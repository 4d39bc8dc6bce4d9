' Pools, models and systems answer the words every object knows in one way:
' an unknown word is error 187 and changes nothing, COPY makes a copy under
' the new name, DNAME sets the display name (the pool keeps its
' identifiers), LABEL shows the label table, and PRINT and FREEZE of LABEL
' print and freeze it. The label table's rules are as wide as its text.
' exit status 1: errors are reported on the way, though the run goes on
cd ../../work
run(v,30) object_common_words_steps
