// series_generation.h - series assignment (GENR) and the compiled sample condition.
//
// `generateSeries` compiles an assignment "Y = formula" (or an invertible
// left side such as "LOG(Y) = X"), makes the target series when it does not
// exist, and evaluates the formula at every observation of the sample into
// the target. Observations outside the sample keep their values. A formula
// that does not read its own target runs column-at-a-time over runs of
// included observations, on every core when its operations are pure
// elementwise ones; one that reads its target (x = x + 1, y = y(-1) + 1) or
// draws random numbers in other ways runs one observation at a time in
// sample order, so that each observation sees the values already written
// before it and the draws follow the observations. A pure formula with one
// RND or NRND has its draws made first, in observation order, and then runs
// by columns: the part before the draw, where it may fail, runs first and
// its stacks are kept for the rest, and for a short series its draws are
// made beside it on a worker and taken back when it failed somewhere.
//
// An evaluation failure does not stop the assignment: the observation gets
// NA, the sample is finished, and one error is left pending at the end (the
// failure's own code, or 65 when different failures occurred), followed by
// " - Missing data generated". NA coming from NA data or lags is no failure.
#pragma once

#include "core/vstring.h"

class sample;
class RPNequation;

// 1 on success; 0 with the error pending. A null sample means the active
// workfile's current sample. The compiled text (after compilation) goes to
// compiledText when given.
int generateSeries(const vstring& text, const sample* over, vstring* compiledText = nullptr);

// Evaluates a compiled assignment over the sample into its target; both
// paths can be forced (for tests): mode 0 chooses, 1 one observation at a
// time, 2 column blocks.
int assignOverSample(RPNequation& eq, const sample& over, int mode);
