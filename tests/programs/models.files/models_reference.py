# The numbers of the likelihood's model in models.prg: the Gaussian
# log likelihood of Y on C and X is maximised by the least squares
# coefficients, with the variance SSR/T (closed form, plain Python).
import math

x = [float(t) for t in range(1, 21)]
y = [1 + 0.5 * v + math.sin(1.7 * v) for v in x]
n = len(x)
mx, my = sum(x) / n, sum(y) / n
sxy = sum((a - mx) * (b - my) for a, b in zip(x, y))
sxx = sum((a - mx) ** 2 for a in x)
b2 = sxy / sxx
b1 = my - b2 * mx
ssr = sum((b - b1 - b2 * a) ** 2 for a, b in zip(x, y))
print("c(1) = %.10g" % b1)
print("c(2) = %.10g" % b2)
print("c(3) = %.10g" % (ssr / n))
