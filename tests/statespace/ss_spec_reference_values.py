#!/usr/bin/python3
"""Reference values of ss_spec_test.cpp: the stationary state variance of an
AR(2) companion form and of a three-state system (scipy's
solve_discrete_lyapunov, P = T P T' + Q), and the stationary mean
(I - T)^-1 d of the three-state system. Run offline with /usr/bin/python3."""
import numpy as np
from scipy.linalg import solve_discrete_lyapunov

np.set_printoptions(precision=17)
T = np.array([[0.5, -0.3], [1.0, 0.0]])
Q = np.array([[1.0, 0.0], [0.0, 0.0]])
print(repr(solve_discrete_lyapunov(T, Q)))
T = np.array([[0.6, 0.2, 0.0], [0.1, 0.3, 0.4], [0.0, 0.5, 0.2]])
Q = np.array([[1.0, 0.3, 0.1], [0.3, 2.0, 0.2], [0.1, 0.2, 0.5]])
print(repr(solve_discrete_lyapunov(T, Q)))
print(repr(np.linalg.solve(np.eye(3) - T, np.array([1.0, -2.0, 0.5]))))
