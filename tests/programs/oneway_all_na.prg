' ONEWAY of a series that is NA throughout the sample: error 29.
' exit status 1
create u 5
series x
x.oneway
