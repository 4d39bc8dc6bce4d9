' NEW with and without a type word, and PROGRAM, in a program: NEW alone
' asks in the New Object dialog, which a run without windows answers with
' Cancel, so the line ends without a message; PROGRAM opens a program
' window and needs no workfile.
program p1
program
workfile a 1990 1999
new
new series nx
new se ny
new s s1 1995 @last
scalar n = s1.@obs + @obs(nx)
show n
new table(3,4) t1
show t1
new text tx1
