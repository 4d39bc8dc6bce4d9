' A library that lacks one of the five entry points is refused (error 500).
' haver library partial
' exit status 1
cd ../../work
create q 1998q1 1998q4
hfetch(usecon) gdp
