workfile w u 5
matrix(100000,100000) big
matrix(0,2) m0
matrix(2,-1) m1
vector(-3) v1
rowvector(0) r1
sym(0) s1
coef(0) k1
table(0,2) t1
table(2,0) t2
matrix(2,3) ok
show ok
show big
show m0
show v1
show t1
