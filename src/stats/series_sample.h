// series_sample.h - the sample a view works on.
#pragma once

#include "core/sample.h"

#include <optional>

class series;

// The sample a view works on: the one given, else the active sample; error
// "insufficient observations" and null when there is neither.
const sample* viewSample(const sample* given);

// The active sample less the observations where the series is NA; error
// "insufficient observations" and nothing when there is no active sample or
// no observation is left, nothing with the error of a failed exclusion.
std::optional<sample> seriesViewSample(const series& x);
