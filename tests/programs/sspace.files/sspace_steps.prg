create ssw a 1951 2000
series y = sin(1.3*@trend) + 0.05*@trend

' A new state space object takes its specification line by line.
sspace ss1
ss1.append @signal y = c(1) + sv1 + [var = exp(c(2))]
ss1.append @state sv1 = sv1(-1) + [ename = e1, var = exp(c(3))]
show ss1

' The name needs no estimates; every other member does.
= ss1.@name
scalar v = ss1.@logl
scalar m3 = ss1.@meandep(3)
scalar k = ss1.@ncoef
vector cf = ss1.@coefs
scalar c2 = ss1.c(2)

' Views and procedures that need estimates refuse; after ML the state and
' signal series are made, and a forecast output without "@" is refused.
show ss1.output
ss1.makefilter f1
ss1.makeresids
ss1.ml
ss1.makestate sv

ss1.makesignal sg
ss1.forecast f
ss1.makegrads

' ML reads the specification first and reports what is wrong with it.
sspace bad
bad.append @state sv1 = sv1(-1)
bad.append y = x [var = 1]
bad.ml
sspace nosignal
nosignal.append @param c(1) 1
nosignal.ml

' Then it analyses the equations against the rules of the model.
series x = 2*y
sspace named
named.append @state c = c(-1) + [var = 1]
named.append y = c + [var = 1]
named.ml
sspace twice
twice.append @state sv1 = sv1(-1) + [var = 1]
twice.append @state sv1 = 0.5*sv1(-1)
twice.append y = sv1
twice.ml
sspace mixed
mixed.append @ename e1
mixed.append @state sv1 = sv1(-1) + e1
mixed.append y = sv1 + e1 + [var = 1]
mixed.ml
sspace current
current.append @state sv1 = sv1(-1) + [var = 1]
current.append y = sv1 + [var = 1]
current.append x = y + sv1 + [var = 1]
current.ml
sspace lagged
lagged.append @state sv1 = sv1(-1) + [var = 1]
lagged.append y = sv1 + [var = 1]
lagged.append x = 0.5*y(-1) + sv1 + [var = 1]
lagged.ml
sspace lag2
lag2.append @state sv1 = sv1(-2) + [var = 1]
lag2.append y = sv1
lag2.ml
sspace novar
novar.append @state sv1 = sv1(-1) + [var = 0]
novar.append y = sv1 + [var = 0]
novar.ml

' A name that holds another kind of object; a copy keeps the text.
sspace y
copy ss1 ss2
show ss2.spec

' Saved and read back, the text is kept.
save sspace_check
close ssw
load sspace_check
show ss1.text
ss1.add @param c(1) 0.5 c(2) -1
show ss1
