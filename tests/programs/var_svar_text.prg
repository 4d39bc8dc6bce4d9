' A structural factorisation given as text: CLEARTEXT and APPEND write the
' restrictions of a recursive model into the VAR, and SVAR(RTYPE=TEXT)
' estimates the same A as the recursive pattern matrices.
create va a 1951 2000
series y1 = sin(1.3*@trend) + 0.05*@trend
series y2 = cos(0.7*@trend) + 0.5*sin(0.37*@trend^2)
series y3 = 0.8*sin(0.45*@trend + 1) + 0.3*cos(0.91*@trend^2)
var v.ls 1 2 y1 y2 y3
matrix(3,3) pa
pa.fill(b=r) 1, 0, 0, na, 1, 0, na, na, 1
matrix(3,3) pb
pb.fill(b=r) na, 0, 0, 0, na, 0, 0, 0, na
v.svar(rtype=patsr, aname=pa, bname=pb)
matrix a1 = v.@svaramat
v.cleartext(svar)
v.append(svar) @e1 = c(1)*@u1
v.append(svar) @e2 = c(2)*@e1 + c(3)*@u2
v.append(svar) @e3 = c(4)*@e1 + c(5)*@e2 + c(6)*@u3
v.svar(rtype=text)
matrix a2 = v.@svaramat
show a1
show a2
