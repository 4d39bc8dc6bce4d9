// line_widths.h - the table of line widths that graph pens, frames and pickers share.
//
// Fifteen widths in points, indexed 0 to 14. A width given in points is
// stored as the index of the nearest entry: the first index whose midpoint
// threshold the width does not exceed, and 14 for anything wider.
#pragma once

constexpr int LineWidthCount = 15;

// The width of an entry in points; an index outside the table gives the
// nearest entry.
double lineWidthPoints(int index);
int lineWidthIndex(double points);
