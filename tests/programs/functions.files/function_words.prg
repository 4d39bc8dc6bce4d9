' Run by functions.prg: each line shows one call; the values were computed
' by hand or in high-precision arithmetic (tests/command/function_words_reference.py).

create u 1 10

' Rounding goes half away from zero; the logarithm of NA is NA without an
' error, while the square root and the arc cosine of NA are errors.
= @round(2.5)
= @round(-2.5)
= @log(na)
= @sqrt(na)
= @acos(na)
= @sqrt(-1)
= @log(0)

' Logarithms to a base: the base must exceed 1, x must exceed 0, and only
' NA for both is NA without an error.
= @logx(8, 2)
= @logx(8, 1)
= @logx(8, 0.5)
= @logx(na, 2)
= @logx(na, na)

' The error function is odd, its complement runs from 2 down to 0.
= @erf(1) + @erf(-1)
= @erfc(0)
= @erfc(-1) + @erfc(1)

' The incomplete gamma integral takes the point first: P(1, 2) = 1 - e^-2,
' and its inverse at (0.5, 1) is ln 2.
= @gammainc(2, 1)
= @gammaincinv(0.5, 1)

' Distribution words of the families: C, D, Q of each, with its parameters.
= @cnorm(1.96)
= @qnorm(0.975)
= @dnorm(0)
= @qtdist(0.975, 10)
= @ctdist(2.228138851964939, 10)
= @tdist(2, 5)
= @qchisq(0.95, 3)
= @chisq(7.814727903251178, 3)
= @cchisq(7.814727903251178, 3)
= @qfdist(0.95, 4, 20)
= @cfdist(2.5, 4, 20) + @fdist(2.5, 4, 20)
= @clognorm(1, 0, 1)
= @cexp(2, 2)
= @qexp(0.5, 2)
= @cunif(0.5, 0, 2)
= @qunif(0.25, -1, 3)
= @dunif(5, -1, 3)
= @cweib(2, 2, 1)
= @cpareto(4, 2, 1)
= @qpareto(0.75, 2, 1)
= @cgamma(2, 1, 1)
= @qbeta(0.5, 1, 1)
= @cbeta(0.5, 2, 3)
= @clogistic(0)
= @logit(0)
= @qlogistic(0.75)
= @claplace(0)
= @cextreme(0)
= @qextreme(1 - exp(-1))
= @cged(0, 1.5)

' Special functions.
= @gamma(5)
= @fact(5)
= @factlog(3)
= @beta(2, 3)
= @binom(10, 3)
= @betainc(0.5, 2, 3)
= @betaincinv(0.6875, 2, 3)
= @mod(7, 3)
= @mod(-7, 3)
= @mod(1, 0)

' Argument checks of the distributions.
= @qnorm(1.5)
= @cchisq(1, -2)
= @fact(2.5)
= @cunif(0.5, 2, 1)

' The discrete families: P(X <= 1) of a Poisson with mean 2 is 3 e^-2, and a
' negative binomial draw is a whole number from 0 up.
= @cpoisson(1, 2)
= @dbinom(2, 4, 0.5)
= @qbinom(0.5, 4, 0.5)
scalar k = @rnegbin(2, 0.5)
= k >= 0 and k = @floor(k)

' The typed derivatives truncate their type: type 1.9 of ln B(1, 1) is
' psi(1) - psi(2) = -1; type 6 does not exist.
= @betalogder(1, 1, 1.9)
= @betalogder(1, 1, 6)
' The Bessel function scales by e^x for any flag but 0.
= @besselk(0.5, 1, 0.4)

' Argument counts and kinds: a number string is not a number operand.
= @abs("2")
= @mod(7)
= @mod(7, 3, 1)
= @cbeta(0.5, 2)
