' The histogram view: a series shows its bar graph of bin counts, one bar
' per bin, whatever word (HIST or HISTOGRAM) asks for it.
create u 100

' 100 values evenly over 0..10: bins of width 0.5 from 0, 21 of them.
series x = @trend * 10 / 99
x.hist
x.histogram

' Two observations, 0 and 0.10101: one pass with five bins of 0.025.
smpl 1 2
x.hist
