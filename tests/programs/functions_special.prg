' The special functions and distribution words reach a double's accuracy:
' each line is 1 when the relative error against a 50-digit reference is
' below 1e-13. The references were computed in 50-digit arithmetic,
' independently of the program. The scalar lines go through the
' evaluator of "=", the series lines through compiled series expressions.
create u 1 3

' Digamma at 1.5, at 2 (1 - Euler's constant) and at the double nearest
' its positive zero 1.4616321449683623, trigamma at 2 and 10.
= @abs(@digamma(1.5) / 0.03648997397857652 - 1) < 1e-13
= @abs(@digamma(2) / 0.42278433509846713 - 1) < 1e-13
= @abs(@digamma(1.4616321449683622) / -9.2412655217294273e-17 - 1) < 1e-13
= @abs(@trigamma(2) / 0.64493406684822641 - 1) < 1e-13
= @abs(@trigamma(10) / 0.10516633568168575 - 1) < 1e-13

' Log gamma next to its zeros at 1 and 2.
= @abs(@gammalog(1.0001) / -5.7713342220471268e-05 - 1) < 1e-13
= @abs(@gammalog(1.000001) / -5.7721484238741467e-07 - 1) < 1e-13
= @abs(@gammalog(1.999999) / -4.227840125965854e-07 - 1) < 1e-13

' Student's t with a million degrees of freedom, the chi-square quantile
' at a tiny probability, the normal distribution below -37.
= @abs(@ctdist(1.5, 1000000) / 0.93319264088160359 - 1) < 1e-13
= @abs(@ctdist(-4, 1000000) / 3.1673517005024051e-05 - 1) < 1e-13
= @abs(@qchisq(1e-10, 1) / 1.5707963267948968e-20 - 1) < 1e-13
= @abs(@cnorm(-37.5) / 4.6053530095819552e-308 - 1) < 1e-13
= @cnorm(-37.5)
= @cnorm(-40)

' The same words in series expressions.
series sd = @abs(@digamma(1.5) / 0.03648997397857652 - 1) + @abs(@trigamma(2) / 0.64493406684822641 - 1)
= @max(sd) < 1e-13
series sg = @abs(@gammalog(1.000001) / -5.7721484238741467e-07 - 1)
= @max(sg) < 1e-13
series st = @abs(@ctdist(-4, 1000000) / 3.1673517005024051e-05 - 1) + @abs(@qchisq(1e-10, 1) / 1.5707963267948968e-20 - 1)
= @max(st) < 1e-13
series sn = @abs(@cnorm(-37.5) / 4.6053530095819552e-308 - 1)
= @max(sn) < 1e-13
