// graph_pickers.h - the items of the attribute pickers and of the series display lists.
//
// The option pages and the element dialogs choose line patterns, colours,
// gray shades, hatches, widths and symbols from drop-down lists whose items
// are drawn with the graph's own pens and fills (GraphLine, GraphBar), so
// each item looks as it will in the graph. An item holds no text: its
// index is the value it stands for. The window layer owns the lists; what
// an item looks like is decided here, on a GraphDC over the item's device,
// so the drawing is the same on any device and testable without windows.
//
// The display lists show one entry per series of the attributes being
// edited: its line samples (colour and black and white), its fills, its
// requested axis or its legend text.
#pragma once

#include "graph/graph_dc.h"

#include <cstdint>
#include <string>

class GrSeriesAttr;

// The six pickers.
enum class PickerKind { LinePattern, Colour, GrayShade, Hatch, LineWidth, Symbol };

// The number of items of a picker and their height in pixels (0: the list's
// default height).
int pickerItemCount(PickerKind kind);
int pickerItemHeight(PickerKind kind);
// The label of line width i ("1/4 pt" ... "7.0 pt"); "" outside 0 to 11.
const char* lineWidthLabel(int i);

// Light gray behind a selected item, white behind the others.
constexpr ui::Colour PickerSelectedColour = ui::rgb(224, 224, 224);
constexpr ui::Colour PickerBackgroundColour = ui::rgb(255, 255, 255);

// Draws item `index` of a picker over rect (device pixels of the item) on
// the context, which must have a painter: the background, then the sample.
// `colour` is the colour being edited (the colour picker) or the current
// series' line colour (the symbol picker); the others ignore it.
void drawPickerItem(GraphDC& dc, PickerKind kind, int index, const ui::Rect& rect, bool selected,
                    ui::Colour colour);

// The sixteen custom colours the colour chooser offers, one table for the
// whole run so that colours the user defines stay available. Before each
// opening the colour being edited goes into the eighth entry.
struct ChooserColours {
    ui::Colour entries[16];
};
ChooserColours& chooserCustomColours();
// Restores the table of the start of a run.
void resetChooserCustomColours();
// The table as the chooser is opened on `edited`.
void prepareChooserColours(ui::Colour edited);

// ---- display lists

enum class DisplayListKind { Lines, Bars, Scales, Legend };
// Item heights (0: the list's default).
int displayItemHeight(DisplayListKind kind);
// The name of a requested axis: "Left", "Right", "Bottom", "Top" for 0 to 3.
const char* requestedAxisName(int axis);

// Draws entry `index` (from 0) of a display list for the series' record.
// The line list draws its colour sample with the record's pattern only
// with patternAlways and its black-and-white one solid with solidAlways.
// When drawn selected, *currentSeries becomes index (when given).
void drawDisplayItem(GraphDC& dc, DisplayListKind kind, const GrSeriesAttr& record, int index,
                     const ui::Rect& rect, bool selected, bool patternAlways, bool solidAlways,
                     int* currentSeries);
