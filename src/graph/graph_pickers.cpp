// graph_pickers.cpp - the items of the attribute pickers and of the series display lists.
#include "graph/graph_pickers.h"

#include "graph/graph_attributes.h"
#include "graph/graph_pens.h"
#include "graph/line_widths.h"

#include <cstddef>
#include <iterator>
#include <string>

namespace {

constexpr const char* WidthLabels[12] = {"1/4 pt", "1/2 pt", "3/4 pt", "1.0 pt",
                                         "1.5 pt", "2.0 pt", "2.5 pt", "3.0 pt",
                                         "4.0 pt", "5.0 pt", "6.0 pt", "7.0 pt"};

constexpr ui::Colour White = ui::rgb(255, 255, 255);

// Fills r with a solid colour under a null pen, then gives the context its
// default pen and brush back.
void fillItem(ui::GraphPainter& p, const ui::Rect& r, ui::Colour colour) {
    p.selectPen(ui::Pen{ui::PenStyle::Null, 0, 0});
    p.selectBrush(ui::Brush{ui::Brush::Kind::Solid, colour, ui::Hatch::Horizontal});
    p.rectangle(r);
    p.restoreBrush();
    p.restorePen();
}

int middleOf(const ui::Rect& r) {
    return (r.top + r.bottom) / 2;
}

void drawBar(GraphDC& dc, ui::Colour colour, int grey, int hatch, bool colourOutput, int left,
             int top, int right, int bottom) {
    GraphBar bar(&dc);
    bar.setFill(&dc, colour, grey, hatch, colourOutput);
    bar.drawRect(left, top, right, bottom);
}

void drawNumber(GraphDC& dc, int n, int x, int y) {
    dc.drawText(std::to_string(n), x, y, 0);
}

} // namespace

namespace {

// The item count and item height of each picker, in the order of PickerKind.
struct PickerShape {
    int count;
    int height;
};
constexpr PickerShape PickerShapes[] = {
    {10, 14}, // LinePattern
    {1, 0},   // Colour
    {15, 14}, // GrayShade
    {7, 24},  // Hatch
    {10, 18}, // LineWidth
    {12, 16}, // Symbol
};
static_assert(std::size(PickerShapes) == static_cast<std::size_t>(PickerKind::Symbol) + 1);

const PickerShape* pickerShape(PickerKind kind) {
    const auto i = static_cast<std::size_t>(kind);
    return i < std::size(PickerShapes) ? &PickerShapes[i] : nullptr;
}

} // namespace

int pickerItemCount(PickerKind kind) {
    const PickerShape* shape = pickerShape(kind);
    return shape != nullptr ? shape->count : 0;
}

int pickerItemHeight(PickerKind kind) {
    const PickerShape* shape = pickerShape(kind);
    return shape != nullptr ? shape->height : 0;
}

const char* lineWidthLabel(int i) {
    return i >= 0 && i < 12 ? WidthLabels[i] : "";
}

void drawPickerItem(GraphDC& dc, PickerKind kind, int index, const ui::Rect& r, bool selected,
                    ui::Colour colour) {
    ui::GraphPainter* p = dc.painter();
    if (p == nullptr) return;
    fillItem(*p, ui::Rect{r.left, r.top + 1, r.right, r.bottom + 3},
             selected ? PickerSelectedColour : PickerBackgroundColour);
    const int mid = middleOf(r);
    switch (kind) {
    case PickerKind::LinePattern: {
        GraphLine line(&dc, 0, 0.75, index, 0x80);
        line.moveTo(r.left + 1, r.top + 8);
        line.lineTo(500, r.top + 8);
        break;
    }
    case PickerKind::LineWidth: {
        p->setOpaqueBackground(false);
        dc.drawText(lineWidthLabel(index), r.left + 1, r.top + 2, 0);
        GraphLine line(&dc, 0, lineWidthPoints(index), 0, 0x80);
        line.moveTo(r.left + 35, mid);
        line.lineTo(500, mid);
        break;
    }
    case PickerKind::Symbol: {
        GraphLine coloured(&dc, colour, 1, 0, index);
        coloured.moveTo(r.left + 33, mid);
        coloured.lineTo(r.left + 51, mid);
        coloured.drawSymbolAt(r.left + 9, mid, false);
        coloured.drawSymbolAt(r.left + 42, mid, true);
        GraphLine black(&dc, 0, 1, 0, index);
        black.moveTo(r.left + 50, mid);
        black.lineTo(r.left + 67, mid);
        black.drawSymbolAt(r.left + 24, mid, false);
        black.drawSymbolAt(r.left + 57, mid, true);
        break;
    }
    case PickerKind::Colour:
        drawBar(dc, colour, 0, -1, true, r.left + 4, r.top + 2, r.left + 66, r.bottom + 2);
        break;
    case PickerKind::GrayShade:
        drawBar(dc, 0, index, -1, false, r.left + 4, r.top + 2, r.left + 66, r.bottom);
        break;
    case PickerKind::Hatch:
        drawBar(dc, 0, 2, index, false, r.left + 4, r.top + 2, r.left + 66, r.bottom);
        break;
    }
}

// ---- the colour chooser's custom colours

namespace {

ChooserColours startColours() {
    ChooserColours c{};
    const ui::Colour table[16] = {
        ui::rgb(127, 0, 0),     ui::rgb(0, 127, 0),     ui::rgb(0, 0, 127),     White,
        White,                  White,                  White,                  White,
        ui::rgb(208, 208, 208), ui::rgb(224, 224, 224), ui::rgb(240, 240, 240), White,
        White,                  White,                  White,                  White};
    for (int i = 0; i < 16; ++i)
        c.entries[i] = table[i];
    return c;
}

} // namespace

ChooserColours& chooserCustomColours() {
    static ChooserColours colours = startColours();
    return colours;
}

void resetChooserCustomColours() {
    chooserCustomColours() = startColours();
}

void prepareChooserColours(ui::Colour edited) {
    chooserCustomColours().entries[7] = edited;
}

// ---- display lists

int displayItemHeight(DisplayListKind kind) {
    switch (kind) {
    case DisplayListKind::Lines:
        return 24;
    case DisplayListKind::Bars:
        return 30;
    default:
        return 0;
    }
}

const char* requestedAxisName(int axis) {
    static constexpr const char* Names[4] = {"Left", "Right", "Bottom", "Top"};
    return axis >= 0 && axis < 4 ? Names[axis] : "";
}

void drawDisplayItem(GraphDC& dc, DisplayListKind kind, const GrSeriesAttr& a, int index,
                     const ui::Rect& r, bool selected, bool patternAlways, bool solidAlways,
                     int* currentSeries) {
    ui::GraphPainter* p = dc.painter();
    if (p == nullptr) return;
    fillItem(*p, ui::Rect{r.left, r.top, r.right, r.bottom + 1},
             selected ? PickerSelectedColour : PickerBackgroundColour);
    if (selected && currentSeries != nullptr) *currentSeries = index;
    p->setOpaqueBackground(false);
    const int n = index + 1;
    switch (kind) {
    case DisplayListKind::Lines: {
        drawNumber(dc, n, r.left + 5, r.top + 5);
        const int y = r.top + 11;
        const bool lineOn = (a.lineByte & 0x80) == 0;
        const bool symbolOn = (a.symbolByte & 0x80) == 0;
        const int pattern = a.lineByte & 127;
        const double width = lineWidthPoints(a.widthIndex);
        struct Sample {
            ui::Colour colour;
            int pattern;
            int lineFrom, lineTo;
            int symbols[3];
        };
        const Sample samples[2] = {
            {a.lineColour, patternAlways ? pattern : 0, 22, 78, {32, 50, 68}},
            {0, solidAlways ? 0 : pattern, 87, 143, {97, 115, 133}}};
        for (const Sample& s : samples) {
            GraphLine line(&dc, s.colour, width, s.pattern, a.symbolByte);
            if (lineOn) {
                line.moveTo(r.left + s.lineFrom, y);
                line.lineTo(r.left + s.lineTo, y);
            }
            if (symbolOn)
                for (int x : s.symbols)
                    line.drawSymbolAt(r.left + x, y, lineOn);
        }
        break;
    }
    case DisplayListKind::Bars:
        drawNumber(dc, n, r.left + 5, r.top + 9);
        drawBar(dc, a.fillColour, a.grayShade, a.hatch, true, r.left + 29, r.top + 4, r.left + 49,
                r.top + 28);
        drawBar(dc, a.fillColour, a.grayShade, a.hatch, true, r.left + 55, r.top + 4, r.left + 65,
                r.top + 28);
        drawBar(dc, a.fillColour, a.grayShade, a.hatch, false, r.left + 89, r.top + 4,
                r.left + 109, r.top + 28);
        drawBar(dc, a.fillColour, a.grayShade, a.hatch, false, r.left + 115, r.top + 4,
                r.left + 125, r.top + 28);
        break;
    case DisplayListKind::Scales:
        drawNumber(dc, n, r.left + 5, r.top + 2);
        dc.drawText(requestedAxisName(a.requestedAxis), r.left + 22, r.top + 2, 0);
        break;
    case DisplayListKind::Legend:
        drawNumber(dc, n, r.left + 5, r.top + 2);
        dc.drawText(std::string_view(a.legendText.text(),
                                     static_cast<std::size_t>(a.legendText.length())),
                    r.left + 22, r.top + 2, 0);
        break;
    }
}
