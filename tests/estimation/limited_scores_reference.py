# limited_scores_reference.py - reference scores of the ordered, censored, truncated and probit
# models for derivative_views_test.cpp.
#
# At fixed coefficients on a twelve-observation fixture, each observation's
# log likelihood is written out in mpmath at 40 digits (250 for the probit) and differentiated
# numerically by each coefficient (mpmath.diff); the per-observation scores
# and their sums are printed as C++ initialisers to paste into the test.
# The extreme value distribution is that of the minimum,
# F(z) = 1 - exp(-e^z). Run offline with /usr/bin/python3 (mpmath); the
# tests never run it.
import mpmath as mp

mp.mp.dps = 40

X = [0.3, 1.2, -0.4, 0.8, 0.1, 2.0, -1.1, 0.2, 0.5, -0.3, 1.5, 0.9]
Y3 = [1, 2, 1, 3, 2, 3, 1, 2, 2, 1, 3, 2]
YC = [0, 1.3, 0, 0.9, 0.2, 2.4, 0, 0.4, 0, 0, 1.8, 0.7]
# Probit indices far in both tails (C = 0, 1 makes the index X9 itself).
X9 = [9, 9, -9, -9, 30, 30, 0.5, -2, 1, -0.7, 2.5, 0]
B9 = [1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 0]


def dist(name):
    if name == "normal":
        cdf = lambda z: mp.ncdf(z)
        sf = lambda z: mp.ncdf(-z)
        logpdf = lambda z: -z * z / 2 - mp.log(mp.sqrt(2 * mp.pi))
    elif name == "logistic":
        cdf = lambda z: 1 / (1 + mp.exp(-z))
        sf = lambda z: 1 / (1 + mp.exp(z))
        logpdf = lambda z: -z - 2 * mp.log(1 + mp.exp(-z))
    else:
        cdf = lambda z: 1 - mp.exp(-mp.exp(z))
        sf = lambda z: mp.exp(-mp.exp(z))
        logpdf = lambda z: z - mp.exp(z)
    return cdf, sf, logpdf


def ordered_loglik(name, t, theta):
    cdf, sf, _ = dist(name)
    b, mu1, mu2 = theta
    xb = b * mp.mpf(X[t])
    j = Y3[t]
    if j == 1:
        p = cdf(mu1 - xb)
    elif j == 2:
        p = cdf(mu2 - xb) - cdf(mu1 - xb)
    else:
        p = sf(mu2 - xb)
    return mp.log(p)


def censored_loglik(name, truncated, t, theta):
    cdf, sf, logpdf = dist(name)
    c, b, s = theta
    xb = c + b * mp.mpf(X[t])
    y = mp.mpf(YC[t])
    if y == 0:
        l = mp.log(cdf((0 - xb) / s))
    else:
        l = logpdf((y - xb) / s) - mp.log(s)
    if truncated:
        l -= mp.log(sf((0 - xb) / s))
    return l


def probit_loglik(t, theta):
    c, b = theta
    xb = c + b * mp.mpf(X9[t])
    return mp.log(mp.ncdf(xb) if B9[t] == 1 else mp.ncdf(-xb))


def scores(loglik, theta, observations):
    out = []
    for t in observations:
        row = []
        for i in range(len(theta)):
            def along(v, i=i):
                z = list(theta)
                z[i] = v
                return loglik(t, z)
            row.append(mp.diff(along, theta[i]))
        out.append(row)
    return out


def emit(label, table):
    k = len(table[0])
    print("// %s" % label)
    for i in range(k):
        print("{" + ", ".join(mp.nstr(r[i], 17) for r in table) + "},")
    print("sums {" + ", ".join(mp.nstr(mp.fsum(r[i] for r in table), 17) for i in range(k)) + "}")


everything = list(range(12))
positive = [t for t in everything if YC[t] > 0]
ordered_theta = [mp.mpf("0.8"), mp.mpf("-0.2"), mp.mpf("0.9")]
censored_theta = [mp.mpf("0.1"), mp.mpf("0.9"), mp.mpf("0.7")]
for name in ("normal", "logistic", "extreme"):
    emit("ordered " + name,
         scores(lambda t, z: ordered_loglik(name, t, z), ordered_theta, everything))
for name in ("normal", "logistic", "extreme"):
    emit("censored " + name,
         scores(lambda t, z: censored_loglik(name, False, t, z), censored_theta, everything))
emit("truncated normal (observations with YC > 0: %s)" % positive,
     scores(lambda t, z: censored_loglik("normal", True, t, z), censored_theta, positive))
# At an index of 30, log(Phi(30)) is -5e-198: 250 digits keep its slope.
with mp.workdps(250):
    emit("probit at C = 0, 1", scores(probit_loglik, [mp.mpf(0), mp.mpf(1)], everything))
