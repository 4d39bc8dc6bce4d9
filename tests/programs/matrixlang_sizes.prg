' A product of matrices whose inner sizes differ is refused.
' exit status 1
workfile w u 5
matrix(2,3) a
matrix(2,3) b
matrix c2 = a * b
statusline never shown
