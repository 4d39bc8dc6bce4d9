' Principal components of a group. X and Y with correlation 0.5 give the
' eigenvalues 1.5 and 0.5, proportions 0.75 and 0.25, cumulative 0.75 and
' 1; the covariance table says so in its heading, with " (df adjusted)"
' under DOF. Saved objects carry the command that made them.
create u 4
series x
x.fill 1, -1, 0, 0
series y
y.fill 1, 0, -1, 0
group g x y
g.pcomp

' Covariance with the degrees-of-freedom adjustment: every eigenvalue of
' the covariance matrix (0.75 and 0.25) times 4/3, the vectors unchanged;
' the score S1 is (x - mean) . v1, so 2/sqrt(2) at the first observation.
g.pcomp(cov,dof,eigval=lam) s1
show lam
show s1
