// series_conversions.h - conversions between matrices and series or groups.
//
// The numeric layer's `assignFrom` (numeric/conversions.h) converts between
// matrix kinds; the pairs that involve a series or a group come here.
#pragma once

#include "numeric/conversions.h"

class nobject;
class sample;
class series;
class BaseMatrix;

// The converter `assignFrom` calls for a pair that involves a series or a
// group (installed by installSeriesServices); false for any other pair.
bool convertWithSeries(nobject& target, const nobject& source, const sample* s,
                       const int* sourceLag, const int* targetLag, int dropNA);

// Writes a one-dimensional matrix's values in order to the included
// observations of the sample, stopping when the source is exhausted; the
// other observations keep their values. Without a series a new unnamed one
// of the active workfile's length, NA everywhere, is made. Errors 429 (two
// dimensions), 135 (a target lag) and 129 (more values than included
// observations).
series* toSeries(const BaseMatrix& source, const sample* s, const int* targetLag, series* target);

// The line "Converted from the matrix/vector NAME" (or "... a matrix or
// vector" for an unnamed source) in the history of a series target, or of
// each member series of a group target, while the label-history setting is on.
void appendConversionHistory(const nobject* source, nobject* target, const sample* s);
