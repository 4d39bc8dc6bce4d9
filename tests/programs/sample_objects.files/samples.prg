workfile a 1990 2000
series x = @trend - 3

' A sample object of two dates holds the five years between them.
sample s1 1991 1995
scalar n = s1.@obs
show n

' SET narrows it: of 1992 to 1994 only 1994 has X > 0.
s1.set 1992 1994 if x > 0
n = s1.@obs
show n

' SMPL with the sample's name makes the workfile's sample a copy of it.
smpl s1
scalar m = @obs(x)
show m

' A further condition keeps the sample's own: 1994 has X = 1.
smpl @all
sample s2 @all if x > 0
smpl s2 if x < 2
m = @obs(x)
show m
smpl @all

' Without a name the samples are SMPL1, SMPL2, ...; in a program a
' sample declared without a text copies the current sample.
smpl 1995 2000
sample
sample
sample s3
smpl @all
scalar k = smpl1.@obs + smpl2.@obs + s3.@obs
show k

' NEW S declares a sample (S abbreviates SAMPLE), NEW SE a series.
new s s4 1995 @last
scalar k4 = s4.@obs
show k4
new se nx
scalar cnx = @obs(nx)
show cnx

' Bad sample texts: outside the range, reversed, a bad date, an unknown
' name, SET without a text; each leaves the sample as it was.
s1.set 1989 1995
s1.set 1995 1992
s1.set 1990 19x5
smpl nosuch
s1.set
n = s1.@obs
show n

' Saved with the workfile and read back.
save samp
close samp
open samp
scalar back = s1.@obs + s4.@obs
show back
smpl s4
m = @obs(x)
show m
