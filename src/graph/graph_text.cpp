// graph_text.cpp - element fonts, texts, the legend and the legend entries of a graph.
#include "graph/graph_text.h"

#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"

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
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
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
        for (int slot = 4; slot <= 5; ++slot)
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
    if (boxed) {
        std::int32_t mv = static_cast<std::int32_t>(std::trunc(fontHeight / 16 + 300));
        std::int32_t mh = static_cast<std::int32_t>(std::trunc(fontHeight / 4 + 300));
        if (r != 0) std::swap(mv, mh);
        wid += 2 * mh;
        hgt += 2 * mv;
    }
    width = wid;
    height = hgt;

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
            const GraphObject* axis = own->children().at(0);
            if (gap == 0 && axis) x -= axis->width;
            y = halfDifference(own->height, height);
        } else if (alongRight) {
            x = own->width + gap + 1080;
            const GraphObject* axis = own->children().at(1);
            if (gap == 0 && axis && !(og && og->isXY())) x += axis->width;
            y = halfDifference(own->height, height);
        }
    }
    releaseFont();
}

GraphObject* Graph::addText(const char* text, double sizePoints, bool boxed, bool keep) {
    auto t = std::make_unique<GrTextObject>(this, false);
    t->text = vstring(text ? text : "");
    t->leftAligned = 0;
    t->centred = 1;
    t->above = 1;
    t->boxed = boxed ? 1 : 0;
    t->freeLayout = 0;
    if (sizePoints > 0 && t->ownFont())
        t->ownFont()->height = -static_cast<std::int32_t>(std::lround(100 * sizePoints));
    if (!keep) t->displayFlags |= 4;
    GraphObject* result = t.get();
    children().append(std::move(t));
    measured = false;
    return result;
}

GraphObject* Graph::addTextAt(const char* text, std::int32_t atX, std::int32_t atY,
                              double sizePoints, bool boxed, int justificationCode, bool keep) {
    auto t = std::make_unique<GrTextObject>(this, false);
    t->text = vstring(text ? text : "");
    t->x = atX;
    t->y = atY;
    t->boxed = boxed ? 1 : 0;
    t->justification = justificationCode;
    if (sizePoints > 0 && t->ownFont())
        t->ownFont()->height = -static_cast<std::int32_t>(std::lround(100 * sizePoints));
    if (!keep) t->displayFlags |= 4;
    GraphObject* result = t.get();
    children().append(std::move(t));
    measured = false;
    return result;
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
                if (const GraphObject* axis = own->children().at(0)) x -= axis->width;
            } else {
                x = own->width + 2160;
                if (const GraphObject* axis = own->children().at(1)) x += axis->width;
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
