// graph_font_chooser.h - the font dialog for the fonts of a graph.
//
// A graph font is a 60-byte logical font whose height is negative layout
// units, 1/(100 x DPI base) inch: a hundredth of a point at the usual base
// of 72. The chooser opens the window layer's font dialog (with underline
// and strikeout) on the font's point size and takes the chosen font back
// into layout units at the same base, its size held to 2 to 72 points.
// The font's direction (escapement) is kept, and so are the fields the
// dialog does not show (width, orientation, character set, pitch).
#pragma once

#include "core/settings.h"

// The font dialog on font; dpiBase is the graph's DPI base (72 when 0 or
// less). Returns 1 after OK with font changed, 0 after Cancel with font
// as it was.
int chooseGraphFont(LogFont& font, int dpiBase);

// The point size in tenths that a layout height stands for, and back.
int graphFontTenths(std::int32_t height, int dpiBase);
std::int32_t graphFontHeight(int tenthsOfPoint, int dpiBase);
