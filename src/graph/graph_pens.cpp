// graph_pens.cpp - dash patterns, the twelve point symbols, grey and hatched fills, backgrounds.
#include "graph/graph_pens.h"

#include "graph/line_widths.h"

#include <algorithm>
#include <cmath>

namespace {

const ui::Brush HollowBrush{ui::Brush::Kind::Hollow, 0, ui::Hatch::Horizontal};
const ui::Brush WhiteBrush{ui::Brush::Kind::Solid, ui::rgb(255, 255, 255), ui::Hatch::Horizontal};

bool isMetafile(const GraphDC* dc) {
    return dc && dc->deviceKind > DeviceScreen;
}

} // namespace

ui::Colour greyFill(int grey) {
    int v = grey >= 0 ? 255 - 16 * grey : 255 + 8 * grey;
    if (v < 0) v = 0;
    return ui::rgb(v, v, v);
}

// ---------------------------------------------------------------------------
// Symbols

GraphSymbol::GraphSymbol(const Graph* graph, GraphDC* dc_, int code_, double sizePoints)
    : code(code_), dc(dc_) {
    double qx, qy;
    if (graph) {
        qx = graph->hPointScale();
        qy = graph->vPointScale();
    } else {
        qx = dc ? dc->pixelsPerInchX() / 72.0 : 1.0;
        qy = dc ? dc->pixelsPerInchY() / 72.0 : 1.0;
    }
    halfWidth = static_cast<int>((qx * sizePoints + 0.25) * 0.5 + qx + 1);
    halfHeight = static_cast<int>((qy * sizePoints + 0.25) * 0.5 + qy + 1);
    small = halfWidth == 1 ? 1 : 0;
}

void GraphSymbol::setPens(int width, ui::Colour colour) {
    outlinePen.create(dc, ui::PenStyle::Solid, width, colour);
    const int c = code % 12;
    const bool hollow = c == 0 || c == 7 || c == 9 || c == 11;
    const ui::Colour fillColour = hollow ? ui::rgb(255, 255, 255) : colour;
    makeSolidBrush(fill, fillColour);
    innerPen.create(dc, ui::PenStyle::Solid, (halfWidth + 1) / 2, fillColour);
}

void GraphSymbol::draw(int x, int y, bool withLine) {
    if (!dc || !dc->fillBackground || !dc->painter()) return;
    ui::GraphPainter& p = *dc->painter();
    p.selectBrush(HollowBrush);
    const int a = halfWidth, b = halfHeight, c = small, h = (a + 1) / 2, k = (b + 1) / 2;
    const auto line = [&](int x0, int y0, int x1, int y1) {
        p.moveTo(x0, y0);
        p.lineTo(x1, y1);
    };
    const auto corners = [&] {
        line(x - a, y - b, x, y);
        line(x + a, y - b, x, y);
        line(x - a, y + b, x, y);
        line(x + a, y + b, x, y);
    };
    const auto plus = [&] {
        const int dx = static_cast<int>(1.4 * a), dy = static_cast<int>(1.4 * b);
        line(x - c - dx, y, x + c + dx + 1, y);
        line(x, y - c - dy, x, y + c + dy + 1);
    };
    switch (code % 12) {
    case 0:
    case 1:
    case 2: {
        const int cc = code % 12;
        if (cc == 1 || (cc == 0 && withLine)) {
            if (dc->printing) {
                innerPen.select();
                p.ellipse(ui::Rect{x - h, y - k, x + h, y + k});
            }
            p.selectBrush(fill.brush);
        }
        outlinePen.select();
        p.ellipse(ui::Rect{x - a, y - b, x + a + c + 1, y + b + c + 1});
        if (cc == 2 && !withLine) line(x, y - b + 1, x, y + b + 1);
        break;
    }
    case 3:
        outlinePen.select();
        corners();
        plus();
        break;
    case 4:
        outlinePen.select();
        corners();
        break;
    case 5:
        outlinePen.select();
        plus();
        break;
    case 6:
    case 7:
        innerPen.select();
        p.rectangle(ui::Rect{x - h, y - k, x + h, y + k});
        p.selectBrush(fill.brush);
        outlinePen.select();
        p.rectangle(ui::Rect{x - a - c, y - b - c, x + a + 1, y + b + 1});
        break;
    default: {
        // 8, 9 point up; 10, 11 point down.
        const int s = (code % 12) < 10 ? 1 : -1;
        const double g = 1.4 * b, m = (g + 1) * 0.5;
        const ui::Point inner[3] = {
            {x + 1, static_cast<int>(y - s * m)}, {x + h, y + s * k}, {x - h, y + s * k}};
        const ui::Point outer[3] = {
            {x, static_cast<int>(y - s * (g + c))}, {x + a + c, y + s * b}, {x - a - c, y + s * b}};
        innerPen.select();
        p.polygon(inner, 3);
        outlinePen.select();
        p.polygon(outer, 3);
        break;
    }
    }
    p.moveTo(x, y);
    p.selectBrush(HollowBrush);
}

// ---------------------------------------------------------------------------
// Line pens

GraphLine::GraphLine(Graph& graph, const GrSeriesAttr& a, int thick) : dc(graph.dc()) {
    widthPoints = static_cast<float>(lineWidthPoints(a.widthIndex));
    symbol = GraphSymbol(&graph, dc, a.symbolByte & 127, widthPoints);
    aspect = static_cast<float>(graph.horizontalScale / graph.verticalScale);
    width = std::floor(widthPoints * static_cast<float>(graph.vPointScale()) + 0.5f);
    thickMode = (dc && (dc->printing || isMetafile(dc))) ? 0 : thick;
    ui::Colour colour = 0;
    if (graph.isColourOutput()) {
        colour = a.lineColour;
        solid = 1;
    } else {
        solid = 0;
    }
    const int pattern = a.lineByte & 127;
    const GrAttributes& g = graph.attributes();
    if (g.solidAlways) solid = 1;
    if (g.patternAlways && pattern != 0) solid = 0;
    if (pattern == 0) solid = 1;
    setupPen(colour, a.lineByte, a.symbolByte);
}

GraphLine::GraphLine(GraphDC* dc_, ui::Colour colour, double points, int pattern, int symbolByte)
    : dc(dc_) {
    widthPoints = static_cast<float>(points);
    symbol = GraphSymbol(nullptr, dc, symbolByte & 127, points);
    aspect = 1;
    if (dc && !dc->colour) colour = 0;
    thickMode = 0;
    width = static_cast<float>(points * (dc ? dc->pixelsPerInchY() : 72) / 72.0 + 0.5);
    solid = (pattern & 127) == 0 ? 1 : 0;
    setupPen(colour, pattern, symbolByte);
}

std::unique_ptr<GraphLine> setupGraphPen(Graph& graph, ui::Colour colour, double points,
                                         int pattern, int symbolByte, int greyThin) {
    std::unique_ptr<GraphLine> line(new GraphLine(graph.dc()));
    GraphDC* dc = graph.dc();
    line->widthPoints = static_cast<float>(points);
    line->symbol = GraphSymbol(&graph, dc, symbolByte & 127, points);
    line->aspect = static_cast<float>(graph.horizontalScale / graph.verticalScale);
    if (!graph.isColourOutput()) colour = 0;
    if (greyThin == 1 && colour == 0 && points <= 0.5 && pattern == 1)
        colour = (dc && (dc->printing || isMetafile(dc))) ? ui::rgb(128, 128, 128)
                                                          : ui::rgb(192, 192, 192);
    line->thickMode = 0;
    line->width = std::floor(static_cast<float>(points * graph.vPointScale()) + 0.5f);
    line->solid = pattern == 0 ? 1 : 0;
    line->setupPen(colour, pattern, symbolByte);
    return line;
}

void GraphLine::setupPen(ui::Colour colour, int patternByte, int symbolByte) {
    drawLines = (patternByte & 0x80) == 0;
    drawSymbols = (symbolByte & 0x80) == 0;
    const int P = patternByte & 127;
    dotCount = (P == 3 || P == 7) ? 1 : (P == 4 || P == 9) ? 2 : P == 6 ? 3 : 0;
    const float p = (dc ? dc->pixelsPerInchX() : 72) / 72.0f;
    width = std::max({width, p * widthPoints, 0.25f * p});
    if (thickMode) {
        strokeCount = static_cast<int>(std::max(width, 1.0f));
        penWidth = 1;
    } else {
        strokeCount = 1;
        penWidth = static_cast<int>(std::max(width, 1.0f));
    }
    if (dc && dc->deviceKind == DeviceEnhancedMetafile && colour == 0) colour = ui::rgb(1, 1, 1);
    const float w1 = std::max(width, 1.0f);
    const float s = isMetafile(dc) ? 1.0f : 0.0f;
    const float u = (0.25f + 0.2f * s) * p + 0.1f * w1 + std::min(0.3f * w1, 0.5f * p) +
                    std::min(0.3f * widthPoints, 0.3f);
    const float Pf = static_cast<float>(P);
    dotLength2 = static_cast<std::int32_t>(14 * u * u);
    dashLength2 =
        static_cast<std::int32_t>(((4.25f - 0.25f * Pf) * Pf * Pf + 34 * Pf - 24) * u * u);
    gapLength2 = static_cast<std::int32_t>((2.5f + s) * p + 4.15f * width * width +
                                           std::min(2 * width * width, 1.5f * p));
    dotCounter = dotCount;
    pen.create(dc, ui::PenStyle::Solid, penWidth, colour);
    restartDash();
    symbol.setPens(penWidth / 2 + 1, colour);
    pen.select();
}

void GraphLine::restartDash() {
    penDown = 1;
    offBudget = gapLength2;
    onBudget = dashLength2;
    if (dotCount > 0) {
        ++dotCounter;
        if (dotCounter > dotCount)
            dotCounter = 0;
        else
            onBudget = dotLength2;
    }
}

void GraphLine::moveTo(int x, int y) {
    lastX = x;
    lastY = y;
    if (dc && dc->painter()) dc->painter()->moveTo(x, y);
}

void GraphLine::dashStep(int x, int y) {
    const std::int64_t dx = std::int64_t(x) - lastX + 1;
    const std::int64_t dy = static_cast<std::int64_t>(std::fabs(float(y - lastY)) * aspect + 1);
    const std::int64_t d2 = dx * dx + dy * dy;
    if (penDown && onBudget < d2) {
        dc->painter()->lineTo(x, y);
        lastX = x;
        lastY = y;
        penDown = 0;
    } else if (!penDown && offBudget < d2) {
        restartDash();
        lastX = x;
        lastY = y;
        dc->painter()->moveTo(x, y);
    }
}

void GraphLine::lineTo(int x, int y) {
    if (!output()) return;
    ui::GraphPainter& p = *dc->painter();
    if (solid) {
        const int x0 = lastX, y0 = lastY;
        lastX = x;
        lastY = y;
        if (strokeCount <= 1) {
            p.lineTo(x, y);
            return;
        }
        // Thick mode: one-pixel strokes side by side across the line's main direction.
        const bool steep = std::abs(y - y0) > std::abs(x - x0);
        for (int i = 0; i < strokeCount; ++i) {
            const int o = i - (strokeCount - 1) / 2;
            p.moveTo(x0 + (steep ? o : 0), y0 + (steep ? 0 : o));
            p.lineTo(x + (steep ? o : 0), y + (steep ? 0 : o));
        }
        p.moveTo(x, y);
        return;
    }
    const int sx = lastX, sy = lastY;
    const int ady = std::abs(y - sy);
    if (x - sx < ady) {
        const int steps = ady + 1;
        const float xStep = static_cast<float>(x - sx) / steps;
        const int yStep = y >= sy ? 1 : -1;
        for (int i = 0; i < steps; ++i)
            dashStep(static_cast<int>(sx + i * xStep), sy + i * yStep);
    } else {
        const float yStep = static_cast<float>(y - sy) / (x - sx + 1);
        for (int i = 0; sx + i <= x; ++i)
            dashStep(sx + i, static_cast<int>(sy + i * yStep));
    }
    if (lastX == x && lastY == y) return;
    const double d = std::sqrt(double(x - lastX) * (x - lastX) + double(y - lastY) * (y - lastY));
    lastX = x;
    lastY = y;
    std::int32_t& budget = penDown ? onBudget : offBudget;
    if (penDown)
        p.lineTo(x, y);
    else
        p.moveTo(x, y);
    const double left = std::sqrt(static_cast<double>(std::max(budget, 0))) - d;
    budget = static_cast<std::int32_t>(std::min(left * left, 2147483647.0));
}

void GraphLine::lineToWithSymbols(int x, int y) {
    if (!output()) return;
    const int x0 = lastX, y0 = lastY;
    if (drawLines) lineTo(x, y);
    if (drawSymbols) {
        markPoint(x0, y0);
        markPoint(x, y);
        lastX = x;
        lastY = y;
    }
}

void GraphLine::drawSymbolAt(int x, int y, bool withLine) {
    symbol.draw(x, y, withLine);
    pen.select();
}

// ---------------------------------------------------------------------------
// Fills

GraphBar::GraphBar(Graph& graph, int series) : dc_(graph.dc()) {
    const GrSeriesAttr* a = graph.attributes().seriesAttr(((series % 10) + 10) % 10, 1);
    if (a) setFill(dc_, a->fillColour, a->grayShade, a->hatch, graph.isColourOutput());
}

GraphBar::~GraphBar() {
    if (dc_ && dc_->painter()) dc_->painter()->selectBrush(HollowBrush);
}

void GraphBar::setFill(GraphDC* dc, ui::Colour colour, int grey, int hatch, bool colourOutput) {
    dc_ = dc;
    if (!colourOutput) colour = greyFill(grey);
    makeSolidBrush(fill_, colour);
    hatched_ = false;
    if (hatch < 0) return;
    static constexpr ui::Hatch Styles[7] = {ui::Hatch::Horizontal,      ui::Hatch::DiagonalCross,
                                            ui::Hatch::Horizontal,      ui::Hatch::ForwardDiagonal,
                                            ui::Hatch::Vertical,        ui::Hatch::Cross,
                                            ui::Hatch::BackwardDiagonal};
    const int h = hatch % 7;
    if (h == 0) return;
    makeStyleBrush(hatch_, Styles[h], ui::rgb(16, 16, 16));
    hatched_ = true;
}

void GraphBar::drawRect(int left, int top, int right, int bottom) {
    if (!dc_ || !dc_->painter()) return;
    ui::GraphPainter& p = *dc_->painter();
    const bool before = p.opaqueBackground();
    const ui::Rect r{left, top, right, bottom};
    p.selectBrush(fill_.brush);
    p.setOpaqueBackground(true);
    p.rectangle(r);
    if (hatched_) {
        p.selectBrush(hatch_.brush);
        p.setOpaqueBackground(false);
        p.rectangle(r);
    }
    p.setOpaqueBackground(before);
}

// ---------------------------------------------------------------------------
// Backgrounds

void Graph::paintBackground() {
    GraphDC* d = dc();
    if (!d || !d->painter() || d->printing || d->deviceKind != DeviceScreen) return;
    const bool pie = attributes().typeCode == GraphTypePie && !isMultiple();
    if (owner()) {
        if (!pie) d->painter()->fillRect(plotRect, WhiteBrush);
        return;
    }
    const GrAttributes& a = attributes();
    const bool yellow = a.colouredBackground && d->colour && (a.boxFrame || isMultiple());
    const ui::Brush brush{ui::Brush::Kind::Solid,
                          yellow ? ui::rgb(255, 255, 192) : ui::rgb(255, 255, 255),
                          ui::Hatch::Horizontal};
    if (isMultiple() || pie) {
        d->fillOutside(brush, nullptr);
    } else {
        d->fillOutside(brush, &plotRect);
        return;
    }
    if (!isMultiple()) return;
    for (Graph* m = firstMember(); m; m = nextMember())
        if (m->attributes().typeCode != GraphTypePie)
            d->painter()->fillRect(m->plotRect, WhiteBrush);
}
