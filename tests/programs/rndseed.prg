' RNDSEED: the same seed and generator give the same stream again, a seed and
' its negative give the same stream, an unknown TYPE keeps the generator and
' still seeds it. Draws are kept in scalars, so only differences are shown.
create u 1 10

' Every generator, by each of its two names, reseeded with the same seed
' repeats its uniform and normal draws: each difference is 0.
for %t kn knuth mt mtwister le lecuyer
  rndseed(type={%t}) 12345
  scalar u1 = @rnd
  scalar u2 = @rnd
  scalar n1 = @nrnd
  scalar n2 = @nrnd
  rndseed(type={%t}) 12345
  = @rnd - u1
  = @rnd - u2
  = @nrnd - n1
  = @nrnd - n2
next

' A seed without TYPE reseeds the current generator: a seed and its negative
' give the same stream.
rndseed(type=mt) 777
scalar u1 = @rnd
rndseed -777
= @rnd - u1

' An unknown TYPE keeps the current generator (MRG32k5a here) and still
' applies the seed: the stream is MRG32k5a's for that seed, not Knuth's.
rndseed(type=le) 99
scalar u1 = @rnd
rndseed(type=kn) 99
scalar k1 = @rnd
rndseed(type=le) 5
rndseed(type=other) 99
= @rnd - u1
= u1 = k1

' The Mersenne Twister seeded with 4357 starts with the published first
' value of its reference output, 0.66757648.
rndseed(type=mt) 4357
= @round(@rnd * 1e8)
