create q 1990q1 1999q4
series x = @trend
series f13 = x + []
