// qt_graph_painter.cpp - graph drawing calls translated to QPainter.
#include "ui/qt/qt_graph_painter.h"

#include "ui/qt/qt_text.h"

#include <QBrush>
#include <QColor>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ui::qt {

namespace {

QColor colourOf(Colour c) {
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

QBrush brushOf(const Brush& b) {
    switch (b.kind) {
    case Brush::Kind::Hollow:
        return QBrush(Qt::NoBrush);
    case Brush::Kind::Solid:
        return QBrush(colourOf(b.colour));
    case Brush::Kind::Hatched:
        break;
    }
    Qt::BrushStyle style = Qt::HorPattern;
    switch (b.hatch) {
    case Hatch::Horizontal:
        style = Qt::HorPattern;
        break;
    case Hatch::Vertical:
        style = Qt::VerPattern;
        break;
    case Hatch::ForwardDiagonal:
        style = Qt::FDiagPattern;
        break;
    case Hatch::BackwardDiagonal:
        style = Qt::BDiagPattern;
        break;
    case Hatch::Cross:
        style = Qt::CrossPattern;
        break;
    case Hatch::DiagonalCross:
        style = Qt::DiagCrossPattern;
        break;
    }
    return QBrush(colourOf(b.colour), style);
}

// A stroked rectangle covers its size plus the pen: one less each way
// keeps the outline inside left..right-1.
QRect outlinedRect(const Rect& r) {
    return QRect(r.left, r.top, std::max(0, r.width() - 1), std::max(0, r.height() - 1));
}

} // namespace

QtGraphPainter::QtGraphPainter(QPainter& painter) : painter_(painter) {
    initialFont_ = painter_.font();
    painter_.setBackground(QBrush(Qt::white));
    painter_.setBackgroundMode(Qt::OpaqueMode);
    restorePen();
    restoreBrush();
}

int QtGraphPainter::pixelsPerInchX() const {
    return painter_.device() ? painter_.device()->logicalDpiX() : 96;
}

int QtGraphPainter::pixelsPerInchY() const {
    return painter_.device() ? painter_.device()->logicalDpiY() : 96;
}

Rect QtGraphPainter::deviceRect() const {
    if (!painter_.device()) return Rect{};
    return Rect{0, 0, painter_.device()->width(), painter_.device()->height()};
}

void QtGraphPainter::selectPen(const Pen& pen) {
    if (pen.style == PenStyle::Null) {
        painter_.setPen(Qt::NoPen);
        return;
    }
    QPen p(colourOf(pen.colour));
    p.setWidth(std::max(1, pen.width));
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    painter_.setPen(p);
}

void QtGraphPainter::restorePen() {
    selectPen(Pen{PenStyle::Solid, 1, 0});
}

void QtGraphPainter::selectBrush(const Brush& brush) {
    painter_.setBrush(brushOf(brush));
}

void QtGraphPainter::restoreBrush() {
    painter_.setBrush(QBrush(Qt::white));
}

void QtGraphPainter::setOpaqueBackground(bool opaque) {
    opaque_ = opaque;
    painter_.setBackgroundMode(opaque ? Qt::OpaqueMode : Qt::TransparentMode);
}

void QtGraphPainter::moveTo(int x, int y) {
    current_ = QPoint(x, y);
}

void QtGraphPainter::lineTo(int x, int y) {
    const QPoint to(x, y);
    if (to != current_) painter_.drawLine(current_, to);
    current_ = to;
}

void QtGraphPainter::rectangle(const Rect& r) {
    painter_.drawRect(outlinedRect(r));
}

void QtGraphPainter::ellipse(const Rect& box) {
    painter_.drawEllipse(outlinedRect(box));
}

void QtGraphPainter::polygon(const Point* points, int count) {
    QPolygon poly;
    for (int i = 0; i < count; ++i)
        poly << QPoint(points[i].x, points[i].y);
    painter_.drawPolygon(poly);
}

void QtGraphPainter::pie(const Rect& box, Point start, Point end) {
    // QPainter takes angles in sixteenths of a degree, counter-clockwise
    // from three o'clock, measured on the circle the ellipse is scaled
    // from; a ray's angle is found on that circle too.
    const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    const double a = std::max(1.0, (box.right - box.left) / 2.0);
    const double b = std::max(1.0, (box.bottom - box.top) / 2.0);
    const auto angleOf = [&](Point p) {
        return std::atan2(-(p.y - cy) / b, (p.x - cx) / a) * 180.0 / 3.14159265358979323846;
    };
    const double from = angleOf(start);
    double span = angleOf(end) - from;
    while (span <= 0)
        span += 360;
    if (start.x == end.x && start.y == end.y) span = 360;
    painter_.drawPie(outlinedRect(box), static_cast<int>(std::lround(from * 16)),
                     static_cast<int>(std::lround(span * 16)));
}

void QtGraphPainter::fillRect(const Rect& r, const Brush& brush) {
    if (r.width() <= 0 || r.height() <= 0) return;
    painter_.fillRect(QRect(r.left, r.top, r.width(), r.height()), brushOf(brush));
}

void QtGraphPainter::setClip(const Rect& r) {
    painter_.setClipRect(QRect(r.left, r.top, std::max(0, r.width()), std::max(0, r.height())));
}

void QtGraphPainter::clearClip() {
    painter_.setClipping(false);
}

void QtGraphPainter::selectFont(const FontSpec& font) {
    QFont f(fromEngine(font.face));
    // A negative height is the characters' height; a positive one the
    // cell's, of which the characters take about four fifths.
    const int size = font.height < 0 ? -font.height : font.height * 4 / 5;
    f.setPixelSize(std::max(1, size));
    f.setWeight(
        static_cast<QFont::Weight>(std::clamp(font.weight == 0 ? 400 : font.weight, 1, 1000)));
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeOut);
    painter_.setFont(f);
    escapement_ = font.escapement;
    characterHeight_ = std::max(1, size);
}

void QtGraphPainter::restoreFont() {
    painter_.setFont(initialFont_);
    escapement_ = 0;
    characterHeight_ = 0;
}

FontMetrics QtGraphPainter::fontMetrics() const {
    const QFontMetrics m(painter_.font());
    FontMetrics out;
    out.height = m.height();
    const int characters = characterHeight_ > 0 ? characterHeight_ : m.ascent();
    out.internalLeading = std::max(0, m.height() - characters);
    out.externalLeading = std::max(0, m.leading());
    out.averageCharWidth = m.averageCharWidth();
    return out;
}

int QtGraphPainter::textWidth(std::string_view text) const {
    return QFontMetrics(painter_.font()).horizontalAdvance(fromEngine(text));
}

void QtGraphPainter::textOut(int x, int y, std::string_view text) {
    const int ascent = QFontMetrics(painter_.font()).ascent();
    if (escapement_ == 0) {
        painter_.drawText(QPoint(x, y + ascent), fromEngine(text));
        return;
    }
    // Turned text: the cell's top-left corner stays at (x, y).
    painter_.save();
    painter_.translate(x, y);
    painter_.rotate(-escapement_ / 10.0);
    painter_.drawText(QPoint(0, ascent), fromEngine(text));
    painter_.restore();
}

} // namespace ui::qt
