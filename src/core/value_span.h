// value_span.h - the span of the values of a run that are not NA.
#pragma once

// The first and last of the count values that are not NA; false when all
// of them are (last is then left as it was).
bool valueSpan(const double* values, int count, int& first, int& last);
