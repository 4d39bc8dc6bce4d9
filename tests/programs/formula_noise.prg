' A formula with fresh noise after a part that fails at some observations
' (LOG of the values up to 0): those observations get NA and draw nothing,
' so the others draw what the same formula draws over a sample without the
' failing ones, and the generator is left at the same place. A formula
' whose part before the draw can fail but never does draws at every
' observation, in order. Each difference shown is 0. The workfile is
' shorter than the run of draws made beside the rest of the formula, and
' the draws after the failing part are taken back and made again.
' exit status 1: the failing formula's error is reported, and the run goes on
cd ../../work
run(v,5) formula_noise_steps
