// recording_painter.cpp - the text log of a graph painter's calls.
#include "ui/recording_painter.h"

#include <cstdio>

namespace ui {

namespace {

// The initial objects of a device.
const Pen InitialPen{PenStyle::Solid, 1, 0};
const Brush InitialBrush{Brush::Kind::Solid, rgb(255, 255, 255), Hatch::Horizontal};
FontSpec initialFont() {
    FontSpec f;
    f.height = -12;
    f.face = "System";
    return f;
}

std::string colourText(Colour c) {
    return "(" + std::to_string(redOf(c)) + "," + std::to_string(greenOf(c)) + "," +
           std::to_string(blueOf(c)) + ")";
}

std::string rectText(const Rect& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
           " " + std::to_string(r.bottom);
}

const char* hatchName(Hatch h) {
    switch (h) {
    case Hatch::Horizontal:
        return "horizontal";
    case Hatch::Vertical:
        return "vertical";
    case Hatch::ForwardDiagonal:
        return "fdiagonal";
    case Hatch::BackwardDiagonal:
        return "bdiagonal";
    case Hatch::Cross:
        return "cross";
    case Hatch::DiagonalCross:
        return "diagcross";
    }
    return "?";
}

std::string brushText(const Brush& b) {
    switch (b.kind) {
    case Brush::Kind::Hollow:
        return "hollow";
    case Brush::Kind::Solid:
        return "solid " + colourText(b.colour);
    case Brush::Kind::Hatched:
        return std::string("hatch ") + hatchName(b.hatch) + " " + colourText(b.colour);
    }
    return "?";
}

} // namespace

FontMetrics fixedFontMetrics(const FontSpec& font) {
    const int size = font.height == 0 ? 10 : (font.height < 0 ? -font.height : font.height);
    FontMetrics m;
    if (font.height < 0) {
        m.internalLeading = (size + 3) / 4;
        m.height = size + m.internalLeading;
    } else {
        m.height = size;
        m.internalLeading = (size + 4) / 5;
    }
    m.externalLeading = 0;
    m.averageCharWidth = (m.height + 1) / 2;
    return m;
}

int fixedCharWidth(const FontSpec& font) {
    return fixedFontMetrics(font).averageCharWidth;
}

RecordingPainter::RecordingPainter(Rect device, int dpiX, int dpiY)
    : device_(device), dpiX_(dpiX), dpiY_(dpiY), pen_(InitialPen), brush_(InitialBrush),
      font_(initialFont()) {}

void RecordingPainter::selectPen(const Pen& pen) {
    pen_ = pen;
    add(std::string("pen ") + (pen.style == PenStyle::Solid ? "solid " : "null ") +
        std::to_string(pen.width) + " " + colourText(pen.colour));
}

void RecordingPainter::restorePen() {
    pen_ = InitialPen;
    add("pen restore");
}

void RecordingPainter::selectBrush(const Brush& brush) {
    brush_ = brush;
    add("brush " + brushText(brush));
}

void RecordingPainter::restoreBrush() {
    brush_ = InitialBrush;
    add("brush restore");
}

void RecordingPainter::setOpaqueBackground(bool opaque) {
    opaque_ = opaque;
    add(opaque ? "background opaque" : "background transparent");
}

void RecordingPainter::moveTo(int x, int y) {
    add("move " + std::to_string(x) + " " + std::to_string(y));
}

void RecordingPainter::lineTo(int x, int y) {
    add("line " + std::to_string(x) + " " + std::to_string(y));
}

void RecordingPainter::rectangle(const Rect& r) {
    add("rect " + rectText(r));
}

void RecordingPainter::ellipse(const Rect& box) {
    add("ellipse " + rectText(box));
}

void RecordingPainter::polygon(const Point* points, int count) {
    std::string line = "polygon";
    for (int i = 0; i < count; ++i)
        line += (i ? ", " : " ") + std::to_string(points[i].x) + " " + std::to_string(points[i].y);
    add(line);
}

void RecordingPainter::pie(const Rect& box, Point start, Point end) {
    add("pie " + rectText(box) + ", " + std::to_string(start.x) + " " + std::to_string(start.y) +
        ", " + std::to_string(end.x) + " " + std::to_string(end.y));
}

void RecordingPainter::fillRect(const Rect& r, const Brush& brush) {
    add("fill " + rectText(r) + " " + brushText(brush));
}

void RecordingPainter::setClip(const Rect& r) {
    add("clip " + rectText(r));
}

void RecordingPainter::clearClip() {
    add("clip none");
}

void RecordingPainter::selectFont(const FontSpec& font) {
    font_ = font;
    std::string line =
        "font " + std::to_string(font.height) + " " + std::to_string(font.weight) + " " + font.face;
    if (font.italic) line += " italic";
    if (font.escapement != 0) line += " esc " + std::to_string(font.escapement);
    add(line);
}

void RecordingPainter::restoreFont() {
    font_ = initialFont();
    add("font restore");
}

int RecordingPainter::textWidth(std::string_view text) const {
    return static_cast<int>(text.size()) * fixedCharWidth(font_);
}

void RecordingPainter::textOut(int x, int y, std::string_view text) {
    add("text " + std::to_string(x) + " " + std::to_string(y) + " \"" + std::string(text) + "\"");
}

std::string RecordingPainter::text() const {
    std::string all;
    for (const std::string& line : lines_) {
        all += line;
        all += '\n';
    }
    return all;
}

} // namespace ui
