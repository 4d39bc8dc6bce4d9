' The matrix language: operators on matrices, vectors and symmetric
' matrices, the matrix functions, and the cells they give, read back one by
' one through program variables (a matrix has no printed view yet).
workfile w u 5

' The operands: A = [1 2; 3 4], the column vector u = (1, 2), the row
' vector r = (3, 4) and the symmetric S = [4 2; 2 3].
matrix(2,2) a
a(1,1) = 1
a(1,2) = 2
a(2,1) = 3
a(2,2) = 4
vector(2) u
u(1) = 1
u(2) = 2
rowvector(2) r
r(1) = 3
r(2) = 4
sym(2) s
s(1,1) = 4
s(2,1) = 2
s(2,2) = 3

' A product: A A = [7 10; 15 22], read row by row.
matrix b = a * a
!a = b(1,1)
!b = b(1,2)
!c = b(2,1)
!d = b(2,2)
statusline product !a !b !c !d

' Sums and differences cell by cell, and numbers with a matrix on either
' side: A + A - 3 A = -A, and A * 2 - 10 / 2 = 2 A - 5.
matrix dm = a + a - 3 * a
!a = dm(1,1)
!d = dm(2,2)
statusline difference !a !d
matrix em = a * 2 - 10 / 2
!a = em(1,1)
!d = em(2,2)
statusline scalar !a !d

' A row vector times a column vector is a 1-element vector (3 + 8); the
' column vector times the row vector is the 2 x 2 outer product.
vector p = r * u
!a = p(1)
statusline inner !a
matrix o = u * r
!a = o(1,1)
!b = o(1,2)
!c = o(2,1)
!d = o(2,2)
statusline outer !a !b !c !d

' Two symmetric operands of "+" stay symmetric; a matrix plus a symmetric
' matrix is full: S + S = [8 4; 4 6], A + S = [5 4; 5 7].
sym ss = s + s
!a = ss(1,2)
!d = ss(2,2)
matrix as = a + s
!b = as(1,2)
!c = as(2,1)
statusline symmetric !a !d full !b !c

' The size, determinant and singularity of A: 2 x 2, 1 x 4 - 2 x 3 = -2.
!a = @rows(a)
!b = @columns(a)
!c = @det(a)
!d = @issingular(a)
statusline size !a !b det !c singular !d

' The inverse of A is [-2 1; 1.5 -0.5]; A times it is the identity.
matrix ai = @inverse(a)
!a = ai(1,1)
!b = ai(1,2)
!c = ai(2,1)
!d = ai(2,2)
statusline inverse !a !b !c !d
matrix id = a * ai
!a = id(1,1)
!b = id(1,2)
statusline identity !a !b

' The transpose of A, and of the row vector r, which is a column vector.
matrix at = @transpose(a)
!b = at(1,2)
!c = at(2,1)
vector rt = @transpose(r)
!d = rt(2)
statusline transpose !b !c !d

' A x = (5, 11) has the solution (1, 2).
vector(2) rhs
rhs(1) = 5
rhs(2) = 11
vector x = @solvesystem(a, rhs)
!a = x(1)
!b = x(2)
statusline solve !a !b

' The Cholesky factor of S: [2 0; 1 sqrt(2)].
matrix l = @cholesky(s)
!a = l(1,1)
!b = l(1,2)
!c = l(2,1)
!d = l(2,2)
statusline cholesky !a !b !c !d

' A (x) I2: row 3 is (3, 0, 4, 0), row 2 is (0, 1, 0, 2).
matrix k = @kronecker(a, @identity(2))
!a = k(3,1)
!b = k(3,3)
!c = k(2,4)
!d = k(2,1)
statusline kronecker !a !b !c !d

' Filled and unit objects.
matrix f = @filledmatrix(2, 3, 7)
!a = f(2,3)
sym fs = @filledsym(2, 5)
!b = fs(1,2)
vector uv = @unitvector(3, 2)
!c = uv(2)
!d = uv(3)
statusline filled !a !b unit !c !d

' Outer, dot and inner products: u r' over u and r as columns, u . r',
' A'A = [10 14; 14 20] and u'u.
vector rc = @transpose(r)
matrix op = @outer(u, rc)
!a = op(2,1)
!b = @dot(u, rc)
sym aa = @inner(a)
!c = aa(1,2)
!d = @inner(u)
statusline products !a !b !c !d

' Cells replaced: NA becomes 0; every 2 becomes 9.
matrix n = a
n(1,2) = na
matrix nz = @nan(n, 0)
!a = nz(1,2)
matrix rp = @replace(a, 2, 9)
!b = rp(1,2)
statusline replaced !a !b

' A symmetric matrix as a full one, and the lower triangle of A as a
' symmetric one.
matrix ex = @explode(s)
!a = ex(1,2)
sym im = @implode(a)
!b = im(1,2)
statusline converted !a !b

' The eigenvalues of [5 0; 0 2] in ascending order, and the unit
' eigenvector of the smaller one, (0, 1).
sym(2) dg
dg(1,1) = 5
dg(2,2) = 2
vector ev = @eigenvalues(dg)
!a = ev(1)
!b = ev(2)
matrix evec = @eigenvectors(dg)
!c = evec(1,1)
!d = evec(2,1)
statusline eigen !a !b vector !c !d

' The singular values of [3 0; 0 4; 0 0], largest first, into W; the left
' factor has the matrix's shape.
matrix(3,2) sv
sv(1,1) = 3
sv(2,2) = 4
vector(2) w
matrix uf = @svd(sv, w)
!a = w(1)
!b = w(2)
!c = uf(3,2)
statusline singular !a !b factor !c

' Placement statements change a matrix in place: row 2 of G = A becomes
' (9, 8), then column 2 becomes (7, 6), so G = [1 7; 9 6]; MATPLACE puts
' G into a 3 x 3 matrix from cell (2, 2).
matrix g = a
rowvector(2) r2
r2(1) = 9
r2(2) = 8
rowplace(g, r2, 2)
!a = g(2,1)
vector(2) u2
u2(1) = 7
u2(2) = 6
colplace(g, u2, 2)
!b = g(1,2)
!c = g(2,2)
matrix(3,3) h
matplace(h, g, 2, 2)
!d = h(3,3)
statusline placed !a !b !c !d

' Extraction from G: column 2 is (7, 6); the block from (2, 1) is the row
' (9, 6); the columns stacked are (1, 9, 7, 6); U2 on the first diagonal
' above the main one makes a 3 x 3 matrix.
vector g2 = @columnextract(g, 2)
!a = g2(2)
matrix gb = @subextract(g, 2, 1)
!b = gb(1,2)
vector gv = @vec(g)
!c = gv(3)
matrix md = @makediagonal(u2, 1)
!d = md(1,2)
!e = @rows(md)
statusline extracted !a !b !c diagonal !d !e

' Covariances with population moments: column 1 of G, (1, 9), has variance
' 16; for the series T = 0..4 and 2 T the covariance is 2 x 2 and the
' correlation 1.
sym gc = @cov(g)
!a = gc(1,1)
series t = @trend
series t2 = 2 * t
!b = @cov(t, t2)
!c = @cor(t, t2)
statusline covariance !a !b !c
