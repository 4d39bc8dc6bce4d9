// graph_text.cpp - element fonts, texts, the legend and the legend entries of a graph.
#include "graph/graph_text.h"

#include "core/na.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/pending_error.h"
#include "graph/graph_pens.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The graph an element sizes itself against: its owner, or itself for a
// graph without one.
const Graph* sizingGraph(const GraphObject& e) {
    if (e.owner()) return e.owner()->owningGraph();
    return e.asGraph();
}

std::string trimmedNumber(double v) {
    std::string s = formatNumber(v, 5.2f);
    const auto first = s.find_first_not_of(' ');
    s = first == std::string::npos ? std::string() : s.substr(first);
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s.substr(0, 7);
}

double placementValue(const char (&field)[8]) {
    const std::string text = fieldText(field);
    if (text.empty()) return NA;
    const char* end = nullptr;
    const double v = readDouble(text.c_str(), &end);
    return end == text.c_str() || !std::isfinite(v) ? NA : v;
}

bool isLineKind(const Graph& g) {
    if (g.isMultiple()) return false;
    const int t = g.attributes().typeCode;
    return g.isXY() || t == GraphTypeLine || t == GraphTypeStackedLine || t == GraphTypeSpike ||
           t == GraphTypeSpikeLines;
}

// The scale of a graph, 0 when unusable.
double usable(double scale) {
    return std::isfinite(scale) && scale > 0 ? scale : 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Element services

void GraphObject::createFont(int width) {
    const Graph* g = sizingGraph(*this);
    const LogFont* record = font();
    if (!g || !record) return;
    const double v = g->verticalScale;
    if (v == 0 || !std::isfinite(v)) return;
    LogFont f = *record;
    const double h = std::floor(v * std::fabs(double(record->height)) + 0.5);
    f.height = -static_cast<std::int32_t>(std::max(1.0, std::min(h, 1e6)));
    f.width = width;
    if (!dc()) return;
    dc()->selectNewFont(createdFont, f);
    dc()->measureFont();
}

void GraphObject::releaseFont() {
    if (!createdFont.held) return;
    if (dc()) dc()->restoreFont();
    createdFont.held = false;
}

void GraphObject::absolutePosition(std::int32_t& ax, std::int32_t& ay) const {
    std::int64_t sx = 0, sy = 0;
    for (const GraphObject* e = this; e; e = e->owner()) {
        sx += e->x;
        sy += e->y;
    }
    ax = static_cast<std::int32_t>(std::clamp<std::int64_t>(sx, INT32_MIN, INT32_MAX));
    ay = static_cast<std::int32_t>(std::clamp<std::int64_t>(sy, INT32_MIN, INT32_MAX));
}

// ---------------------------------------------------------------------------
// Texts

GrTextObject::GrTextObject(GraphObject* owner, bool useLegendFont) : GraphObject(owner) {
    fromLegendFont = useLegendFont;
    const Graph* g = owner ? owner->owningGraph() : nullptr;
    if (useLegendFont && g)
        setOwnFont(g->attributes().legendFont);
    else if (owner && owner->font())
        setOwnFont(*owner->font());
}

std::unique_ptr<GraphObject> GrTextObject::clone(GraphObject* newOwner) const {
    if (errorPending()) return nullptr;
    auto copy = std::make_unique<GrTextObject>(newOwner, false);
    copyInto(copy.get());
    copy->text = text;
    copy->leftAligned = leftAligned;
    copy->rightAligned = rightAligned;
    copy->centred = centred;
    copy->boxed = boxed;
    copy->above = above;
    copy->below = below;
    copy->alongLeft = alongLeft;
    copy->alongRight = alongRight;
    copy->freeLayout = freeLayout;
    copy->reserved = reserved;
    copy->textWidth = textWidth;
    copy->justification = justification;
    copy->fromLegendFont = fromLegendFont;
    return copy;
}

void GrTextObject::resetLayout() {
    above = below = alongLeft = alongRight = 0;
    textWidth = 0;
    freeLayout = 1;
}

void GrTextObject::removeFromGraph() {
    Graph* g = owner() ? owner()->asGraph() : nullptr;
    if (g && g->isXY()) {
        for (int slot = BottomTitleSlot; slot <= LeftTitleSlot; ++slot)
            if (g->children().at(slot) == this) g->attributes().legendShown = 0;
    }
    GraphObject::removeFromGraph();
}

std::vector<std::string> GrTextObject::lines() const {
    std::vector<std::string> out;
    const char* p = text.c_str();
    const char* end = p + text.length();
    while (p <= end && static_cast<int>(out.size()) < MaxTextLines) {
        const char* stop = std::find(p, end, '\r');
        std::string line(p, stop);
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out.push_back(std::move(line));
        if (stop == end) break;
        p = stop + 1;
        if (p < end && *p == '\n') ++p;
    }
    return out;
}

void GrTextObject::layoutText(bool painting) {
    const Graph* g = sizingGraph(*this);
    LogFont* record = ownFont();
    if (!g || !record || !dc()) return;
    if (alongLeft)
        record->escapement = 900;
    else if (alongRight)
        record->escapement = 2700;
    else if (above || below)
        record->escapement = 0;
    const int r = record->escapement == 900 ? -1 : record->escapement == 2700 ? 1 : 0;
    const double h = usable(g->horizontalScale), v = usable(g->verticalScale);
    laidOut_ = false;
    if (h == 0 || v == 0) return;

    createFont(0);
    const double fontHeight = std::fabs(double(record->height));
    const double step = (fontHeight * 1.15 + 100) * v;
    const std::vector<std::string> all = lines();
    double widest = 0;
    for (const std::string& line : all)
        if (!line.empty()) widest = std::max(widest, double(dc()->measureText(line, justification)));
    const double total = step * static_cast<double>(all.size());
    std::int32_t hgt = static_cast<std::int32_t>(std::trunc(total / v));
    std::int32_t wid = static_cast<std::int32_t>(std::trunc(widest / h));
    if (!painting) {
        if (textWidth < 1) textWidth = -wid;
        squeeze = 1;
    } else if (textWidth != 0) {
        textWidth = std::abs(textWidth);
        squeeze = widest > 0 ? textWidth * h / widest : 1;
        wid = textWidth;
    }
    if (r != 0) std::swap(wid, hgt);
    marginAcross_ = marginDown_ = 0;
    if (boxed) {
        std::int32_t mv = static_cast<std::int32_t>(std::trunc(fontHeight / 16 + 300));
        std::int32_t mh = static_cast<std::int32_t>(std::trunc(fontHeight / 4 + 300));
        if (r != 0) std::swap(mv, mh);
        wid += 2 * mh;
        hgt += 2 * mv;
        marginAcross_ = mh;
        marginDown_ = mv;
    }
    width = wid;
    height = hgt;
    widest_ = widest;
    lineStep_ = step;
    rotation_ = r;
    laidOut_ = true;

    const GraphObject* own = owner();
    if (own) {
        const Graph* og = own->asGraph();
        const std::int32_t gap = og && og->isMultiple() ? 2880 : 0;
        if (above) {
            y = static_cast<std::int32_t>(
                std::trunc(std::min(-1440.0, -360 - 0.65 * fontHeight) - height - gap));
            x = halfDifference(own->width, width);
        } else if (below) {
            const double ownerFont = own->font() ? std::fabs(double(own->font()->height)) : 0;
            y = static_cast<std::int32_t>(std::trunc(ownerFont * 1.5 + own->height + 1800));
            x = halfDifference(own->width, width);
        } else if (alongLeft) {
            x = -width - gap - 1080;
            const GraphObject* axis = own->children().at(LeftAxisSlot);
            if (gap == 0 && axis) x -= axis->width;
            y = halfDifference(own->height, height);
        } else if (alongRight) {
            x = own->width + gap + 1080;
            const GraphObject* axis = own->children().at(RightAxisSlot);
            if (gap == 0 && axis && !(og && og->isXY())) x += axis->width;
            y = halfDifference(own->height, height);
        }
    }
    if (!painting) releaseFont();
}

void GrTextObject::paint() {
    layoutText(true);
    const Graph* g = sizingGraph(*this);
    if (!laidOut_ || !g || !dc() || !dc()->painter()) {
        releaseFont();
        return;
    }
    const double h = g->horizontalScale, v = g->verticalScale;
    const int r = rotation_;
    std::int32_t ax, ay;
    absolutePosition(ax, ay);
    int ox = static_cast<int>(std::lround(ax * h)), oy = static_cast<int>(std::lround(ay * v));
    if (boxed) {
        TGPen pen(dc(), ui::PenStyle::Solid, std::max(1, g->framePenWidth), 0);
        dc()->painter()->selectBrush(ui::Brush{});
        dc()->painter()->rectangle(
            ui::Rect{ox - (r == -1 ? 1 : 0), oy,
                     ox + static_cast<int>(std::lround(width * h)) + (r == 1 ? 1 : 0),
                     oy + static_cast<int>(std::lround(height * v)) + (r == 0 ? 1 : 0)});
        pen.restore();
        dc()->painter()->restoreBrush();
        ox += static_cast<int>(std::lround(marginAcross_ * h));
        oy += static_cast<int>(std::lround(marginDown_ * v));
    }
    double factor = squeeze;
    double squeezed;
    if (factor == 0 || (factor >= 0.995 && factor <= 1.005)) {
        factor = 1;
        squeezed = widest_;
    } else {
        squeezed = std::trunc(std::abs(textWidth) * h + 0.5);
    }
    const int escapement = ownFont() ? ownFont()->escapement : 0;
    const std::vector<std::string> all = lines();
    const int rightEdge =
        ox + static_cast<int>(std::lround((width - 2 * marginAcross_) * h));
    for (std::size_t k = 0; k < all.size(); ++k) {
        const std::string& line = all[k];
        const int natural = line.empty() ? 0 : dc()->measureText(line, justification);
        if (natural == 0) continue;
        double lineFactor = factor;
        if (all.size() > 1 && factor < 1 && natural < widest_)
            lineFactor = std::min(1.0, squeezed / natural);
        const double lineWidth = natural * lineFactor;
        int along = 0;
        if (rightAligned)
            along = static_cast<int>(squeezed - lineWidth);
        else if (centred)
            along = static_cast<int>((squeezed - lineWidth) / 2);
        const int across = static_cast<int>(lineStep_ * static_cast<double>(k));
        int tx, ty;
        if (r == -1) {
            tx = ox + across;
            ty = oy + static_cast<int>(squeezed) - along;
        } else if (r == 1) {
            tx = rightEdge - across;
            ty = oy + along;
        } else {
            tx = ox + along;
            ty = oy + static_cast<int>((lineStep_ - dc()->lineHeight) / 2) + across;
        }
        dc()->drawTextBlock(tx, ty, line, justification, escapement, lineFactor);
    }
    releaseFont();
}

namespace {

// Gives a new text its point size (0 keeps the font's) and its keep flag and
// hangs it under the graph, whose layout is then measured again.
GraphObject* attachText(Graph& graph, std::unique_ptr<GrTextObject> t, double sizePoints,
                        bool keep) {
    if (sizePoints > 0 && t->ownFont())
        t->ownFont()->height = -static_cast<std::int32_t>(std::lround(100 * sizePoints));
    if (!keep) t->displayFlags |= 4;
    GraphObject* result = t.get();
    graph.children().append(std::move(t));
    graph.measured = false;
    return result;
}

} // namespace

GraphObject* Graph::addText(const char* text, double sizePoints, bool boxed, bool keep) {
    auto t = std::make_unique<GrTextObject>(this, false);
    t->text = vstring(text ? text : "");
    t->leftAligned = 0;
    t->centred = 1;
    t->above = 1;
    t->boxed = boxed ? 1 : 0;
    t->freeLayout = 0;
    return attachText(*this, std::move(t), sizePoints, keep);
}

GraphObject* Graph::addTextAt(const char* text, std::int32_t atX, std::int32_t atY,
                              double sizePoints, bool boxed, int justificationCode, bool keep) {
    auto t = std::make_unique<GrTextObject>(this, false);
    t->text = vstring(text ? text : "");
    t->x = atX;
    t->y = atY;
    t->boxed = boxed ? 1 : 0;
    t->justification = justificationCode;
    return attachText(*this, std::move(t), sizePoints, keep);
}

// ---------------------------------------------------------------------------
// Legend entries

std::string Graph::legendText(int i) const {
    GrAttributes& a = const_cast<GrAttributes&>(attributes());
    const auto textOf = [&](int n) -> std::string {
        if (n < 0 || n >= seriesCount) return std::string();
        const GrSeriesAttr* s = a.seriesAttr(n, 0);
        return s ? std::string(s->legendText.c_str(), static_cast<std::size_t>(s->legendText.length()))
                 : std::string();
    };
    if (!isXYPairs()) return textOf(i);
    const std::string x = textOf(2 * i), y = textOf(2 * i + 1);
    if (!x.empty() && !y.empty()) return "(" + x + "," + y + ")";
    return x.empty() ? y : x;
}

int Graph::legendEntryCount(int& lineEntries, int& symbolEntries) const {
    lineEntries = symbolEntries = 0;
    const bool pairs = isXYPairs();
    const int xs = isXY() && !pairs ? xSeriesIndex() : -1;
    const int n = pairs ? seriesCount / 2 : seriesCount;
    const bool lineKind = isLineKind(*this);
    GrAttributes& attrs = const_cast<GrAttributes&>(attributes());
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (i == xs || legendText(i).empty()) continue;
        ++count;
        if (!lineKind) {
            ++lineEntries;
            continue;
        }
        const GrSeriesAttr* a = attrs.seriesAttr(xs >= 0 && xs < i ? i - 1 : i, 0);
        if (!a) continue;
        if ((a->symbolByte & 0x80) == 0) ++symbolEntries;
        if ((a->lineByte & 0x80) == 0) ++lineEntries;
    }
    if (isXY() && !pairs && xs >= 0 && count == 1) {
        // A lone y series of an XY graph is named by the axis title instead.
        lineEntries = std::max(0, lineEntries - 1);
        symbolEntries = std::max(0, symbolEntries - 1);
        return 0;
    }
    return count;
}

// ---------------------------------------------------------------------------
// The legend

Legend::Legend(GraphObject* owner) : GraphObject(owner) {
    displayFlags = PaintInFront;
    applyDefaults();
}

Graph* Legend::graph() const {
    return owner() ? owner()->owningGraph() : nullptr;
}

const LogFont* Legend::font() const {
    const Graph* g = graph();
    return g ? &g->attributes().legendFont : nullptr;
}

std::unique_ptr<GraphObject> Legend::clone(GraphObject* newOwner) const {
    if (errorPending()) return nullptr;
    auto copy = std::make_unique<Legend>(newOwner);
    copyInto(copy.get());
    copy->rows = rows;
    copy->columns = columns;
    copy->sampleLength = sampleLength;
    std::copy(std::begin(columnWidths), std::end(columnWidths), std::begin(copy->columnWidths));
    return copy;
}

void Legend::applyDefaults() {
    Graph* g = graph();
    if (!g) return;
    GrAttributes& a = g->attributes();
    legendAttributes_ = &a;
    const int n = g->isXYPairs() ? g->seriesCount / 2 : g->seriesCount;
    int longest = 0;
    for (int i = 0; i < n; ++i)
        longest = std::max(longest, static_cast<int>(g->legendText(i).size() / 15));
    int lineEntries, symbolEntries;
    const int e = g->legendEntryCount(lineEntries, symbolEntries);
    int automatic = 1;
    if (longest < 2) {
        if (longest + e <= 3)
            automatic = e;
        else if (e > 3)
            automatic = (e >= 7 && longest == 0) ? 3 : 2;
    }
    const char c = a.legendColumns[0];
    if (c >= '1' && c <= '5') {
        columns = c - '0';
    } else {
        a.legendColumns[0] = 'A';
        columns = automatic;
        if (g->isXY() && !g->isXYPairs() && a.legendPosition == LegendBelowCentre)
            a.legendPosition = LegendRight;
        if (a.legendPosition == LegendLeft || a.legendPosition == LegendRight) columns = 1;
    }
    a.legendColumns[1] = 0;
    if (a.legendPosition == LegendAtUserPosition) {
        const double px = placementValue(a.legendPlacement[0]);
        const double py = placementValue(a.legendPlacement[1]);
        if (!isNA(px) && px > -50 && px < 50) x = static_cast<std::int32_t>(std::trunc(px * 7200));
        if (!isNA(py) && py > -50 && py < 50) y = static_cast<std::int32_t>(std::trunc(py * 7200));
    }
}

void Legend::layoutLegend(bool measuring) {
    Graph* g = graph();
    if (!g || !dc()) return;
    legendAttributes_ = &g->attributes();
    const double h = usable(g->horizontalScale), v = usable(g->verticalScale);
    if (h == 0 || v == 0) return;
    int lineEntries, symbolEntries;
    const int e = g->legendEntryCount(lineEntries, symbolEntries);
    sampleLength = e >= 3 ? static_cast<std::int32_t>(std::trunc(2160 * (1 + 0.1 * e))) : 2160;
    sampleLength = std::min(sampleLength, 3240);
    if (lineEntries == 0) sampleLength = 1296;
    int cols = columns;
    if (e > 0) cols = std::min(cols, e);
    cols = std::clamp(cols, 1, MaxLegendColumns);
    columns = cols;
    rows = (e - 1) / cols + 1;

    createFont(0);
    std::fill(std::begin(columnWidths), std::end(columnWidths), 0);
    const bool pairs = g->isXYPairs();
    const int xs = g->isXY() && !pairs ? g->xSeriesIndex() : -1;
    const int n = pairs ? g->seriesCount / 2 : g->seriesCount;
    int entry = 0;
    if (e > 0) {
        for (int i = 0; i < n; ++i) {
            const std::string text = g->legendText(i);
            if (i == xs || text.empty()) continue;
            const int column = std::min(entry / std::max(rows, 1), cols - 1);
            const double w = std::trunc(dc()->textWidth(text) / h);
            columnWidths[column] = std::max(columnWidths[column], static_cast<std::int32_t>(w));
            ++entry;
        }
    }
    const double lineHeight = dc()->lineHeight + (measuring ? 0.5 : 0);
    const std::int32_t rowHeight = static_cast<std::int32_t>(std::trunc(lineHeight / v));
    height = rowHeight * rows + 600;
    std::int32_t sum = 0;
    for (int c = 0; c < cols; ++c)
        sum += columnWidths[c];
    width = (sampleLength + 1350) * cols + sum;

    const GraphObject* own = owner();
    const int position = g->attributes().legendPosition;
    if (own) {
        switch (position) {
        case LegendLeft:
        case LegendRight: {
            if (position == LegendLeft) {
                x = -2160 - width;
                if (const GraphObject* axis = own->children().at(LeftAxisSlot)) x -= axis->width;
            } else {
                x = own->width + 2160;
                if (const GraphObject* axis = own->children().at(RightAxisSlot)) x += axis->width;
            }
            y = static_cast<std::int32_t>(std::trunc(0.35 * rowHeight + (own->height - height) / 2));
            break;
        }
        case LegendAtUserPosition:
            break;
        default: {
            const double ownerFont = own->font() ? std::fabs(double(own->font()->height)) : 0;
            y = static_cast<std::int32_t>(std::trunc(ownerFont * 1.1 + 1800 + own->height));
            if (position == LegendBelowLeft)
                x = 0;
            else if (position == LegendBelowRight)
                x = own->width - width;
            else
                x = (own->width - width) / 2;
        }
        }
    }
    layoutScale = static_cast<float>(h);
    releaseFont();
}

void Legend::paint() {
    Graph* g = graph();
    if (!g || !dc() || !dc()->painter()) return;
    const double h = usable(g->horizontalScale), v = usable(g->verticalScale);
    if (h == 0 || v == 0) return;
    if (layoutScale != static_cast<float>(h)) layoutLegend(false);
    GrAttributes& attrs = g->attributes();
    createFont(0);
    std::int32_t ax, ay;
    absolutePosition(ax, ay);
    const int x0 = static_cast<int>(std::trunc(ax * h)), y0 = static_cast<int>(std::trunc(ay * v));
    const int right = static_cast<int>(std::trunc((double(ax) + width) * h));
    const int s0 = static_cast<int>(std::trunc(1350 * 0.35 * h + g->framePenWidth));
    const int s1 = static_cast<int>(std::trunc((1350 * 0.35 + sampleLength) * h));
    const int textOffset = static_cast<int>(
        std::trunc(std::max<double>(s0, std::trunc(1350 * 0.7 * h)) + sampleLength * h));
    const double point = g->vPointScale();
    const int m = 2 * static_cast<int>(std::trunc(3 * point + 1));
    const int lineHeight = dc()->lineHeight;
    TGPen frame(dc(), ui::PenStyle::Solid, std::max(1, g->framePenWidth), 0);
    if (attrs.legendInBox) {
        dc()->painter()->selectBrush(ui::Brush{});
        dc()->painter()->rectangle(ui::Rect{x0, y0, right, y0 + lineHeight * rows + m});
        dc()->painter()->restoreBrush();
        height = static_cast<std::int32_t>(std::trunc((lineHeight * rows + m) / v));
    }
    const bool pairs = g->isXYPairs();
    const int xs = g->isXY() && !pairs ? g->xSeriesIndex() : -1;
    const int n = pairs ? g->seriesCount / 2 : g->seriesCount;
    const int type = attrs.typeCode;
    const bool lineType = g->isXY() || type == GraphTypeLine || type == GraphTypeSpike ||
                          type == GraphTypeSpikeLines;
    int ex = x0, ey = y0 + m / 2, row = 0, column = 0;
    for (int i = 0; i < n && rows > 0; ++i) {
        const std::string text = g->legendText(i);
        if (i == xs || text.empty()) continue;
        const int index = xs >= 0 && xs < i ? i - 1 : i;
        GrSeriesAttr* a = attrs.seriesAttr(index, 1);
        const bool barSample = !lineType && !(type == GraphTypeBarLines && i > 0);
        if (barSample) {
            GraphBar bar(*g, index);
            bar.drawRect(ex + s0, ey + static_cast<int>(1.8 * point), ex + s1,
                         ey + lineHeight - static_cast<int>(point));
        } else if (a) {
            GraphLine line(*g, *a, 0);
            const int w = std::max(1, line.penWidth);
            const int ly = ey + 21 * (lineHeight - w + 1) / 40;
            if (line.drawLines)
                for (int k = 0; k < w; ++k) {
                    line.moveTo(ex + s0, ly + k);
                    line.lineTo(ex + s1, ly + k);
                }
            if (line.drawSymbols) {
                const bool atStart = line.drawLines && (type == GraphTypeSpike ||
                                                        (type == GraphTypeSpikeLines && i == 0));
                const int cx = atStart ? ex + s0 : ex + s0 + static_cast<int>(sampleLength * h / 2);
                for (int p = 0; p < w; ++p)
                    for (int q = 0; q < w; ++q)
                        line.symbol.draw(cx + p, ly + q, line.drawLines != 0);
            }
            line.pen.restore();
        }
        dc()->drawTextBlock(ex + textOffset, ey, text, 10, 0, 1);
        ey += lineHeight;
        if (++row == rows) {
            row = 0;
            ex += static_cast<int>(
                std::trunc((sampleLength + 1350 + columnWidths[std::min(column, MaxLegendColumns - 1)]) * h));
            ++column;
            ey = y0 + m / 2;
        }
    }
    frame.restore();
    releaseFont();
    storePosition();
}

void Legend::storePosition() {
    Graph* g = graph();
    if (!g) return;
    GrAttributes& a = g->attributes();
    const std::string px = trimmedNumber(x / 7200.0), py = trimmedNumber(y / 7200.0);
    setFieldText(a.legendPlacement[0], px);
    setFieldText(a.legendPlacement[1], py);
}

void Legend::resetLayout() {
    if (Graph* g = graph()) g->attributes().legendPosition = LegendAtUserPosition;
    storePosition();
}

void Legend::removeFromGraph() {
    if (Graph* g = graph()) g->attributes().legendShown = 0;
}
