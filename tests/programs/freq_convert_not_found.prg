' COPY WF::NAME from an open workfile that has no object of the name:
' error 182 names the object, and nothing is copied.
' exit status 1
create qwf q 1990:1 1990:4
create mwf m 1990:1 1990:12
copy qwf::nothere x
statusline never shown
