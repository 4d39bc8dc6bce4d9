// graph_painter.h - the device a graph draws on, as the engine sees it.
//
// A graph's drawing context (src/graph/graph_dc.h) draws every line, shape
// and text through one GraphPainter. A peer stands behind it: the desktop
// one paints a window, a printer page or an image; the recording one
// (recording_painter.h) writes each call as a line of text, so tests compare
// what a graph drew with text checked by hand. Coordinates are device
// pixels. A rectangle covers left..right-1 and top..bottom-1, as the
// platform's do; an outlined shape is drawn with the selected pen and
// filled with the selected brush. Colours are 0x00BBGGRR words (rgb()).
//
// Fonts arrive at device size (height in pixels, negative for the height
// of the characters without their internal leading, as a logical font
// gives it). Text is measured in the selected font.
#pragma once

#include "ui/ui.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

using Colour = std::uint32_t;
constexpr Colour rgb(int r, int g, int b) {
    return static_cast<Colour>((r & 255) | ((g & 255) << 8) | ((b & 255) << 16));
}
constexpr int redOf(Colour c) {
    return static_cast<int>(c & 255);
}
constexpr int greenOf(Colour c) {
    return static_cast<int>((c >> 8) & 255);
}
constexpr int blueOf(Colour c) {
    return static_cast<int>((c >> 16) & 255);
}

struct Point {
    int x = 0, y = 0;
};

enum class PenStyle { Solid, Null };

struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 1;
    Colour colour = 0;
};

// The hatch styles of a hatched brush.
enum class Hatch { Horizontal, Vertical, ForwardDiagonal, BackwardDiagonal, Cross, DiagonalCross };

struct Brush {
    enum class Kind { Hollow, Solid, Hatched };
    Kind kind = Kind::Hollow;
    Colour colour = 0;
    Hatch hatch = Hatch::Horizontal;
};

struct FontSpec {
    int height = 0;
    int width = 0;
    int escapement = 0; // tenths of a degree, counter-clockwise
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::string face;
};

// Metrics of the selected font: the cell height, the part of it above the
// characters (internal leading), the gap a line adds (external leading) and
// the average character width.
struct FontMetrics {
    int height = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int averageCharWidth = 0;
};

class GraphPainter {
  public:
    virtual ~GraphPainter() = default;

    // Logical pixels per inch of the device.
    virtual int pixelsPerInchX() const = 0;
    virtual int pixelsPerInchY() const = 0;
    // The rectangle that can be drawn on (a window's client area, a page).
    virtual Rect deviceRect() const = 0;

    // Pens and brushes: select one, or go back to the device's initial one
    // (a black one-pixel pen, a white brush).
    virtual void selectPen(const Pen& pen) = 0;
    virtual void restorePen() = 0;
    virtual void selectBrush(const Brush& brush) = 0;
    virtual void restoreBrush() = 0;
    // Whether hatched brushes and text fill the gaps with the background.
    virtual void setOpaqueBackground(bool opaque) = 0;
    virtual bool opaqueBackground() const = 0;

    virtual void moveTo(int x, int y) = 0;
    // A line from the current point up to (not including) the point.
    virtual void lineTo(int x, int y) = 0;
    virtual void rectangle(const Rect& r) = 0;
    virtual void ellipse(const Rect& box) = 0;
    // A closed polygon through the points.
    virtual void polygon(const Point* points, int count) = 0;
    // Fills the rectangle with a brush, without an outline.
    virtual void fillRect(const Rect& r, const Brush& brush) = 0;

    // Drawing outside the rectangle is dropped until the clip is cleared.
    virtual void setClip(const Rect& r) = 0;
    virtual void clearClip() = 0;

    // Fonts and text: select a font, or go back to the initial one.
    virtual void selectFont(const FontSpec& font) = 0;
    virtual void restoreFont() = 0;
    virtual FontMetrics fontMetrics() const = 0;
    virtual int textWidth(std::string_view text) const = 0;
    // Draws text with its cell's top-left corner at (x, y), turned by the
    // selected font's escapement.
    virtual void textOut(int x, int y, std::string_view text) = 0;
};

} // namespace ui
