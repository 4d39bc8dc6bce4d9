create u 1 20000
series x = @trend - 30

rndseed 5
series y = log(x) + 2 * nrnd
scalar next1 = @rnd
rndseed 5
smpl if x > 0
series z = log(x) + 2 * nrnd
scalar next2 = @rnd
smpl @all
= @sum(y - z)
= @obs(y) - @obs(z)
= next1 - next2

rndseed 7
series y = log(abs(x) + 1) + nrnd
scalar next1 = @rnd
rndseed 7
series e = nrnd
scalar next2 = @rnd
= @max(abs(y - log(abs(x) + 1) - e)) < 1e-12
= next1 - next2
