// graph_dc.cpp - measuring, clipping, text and the measure cache of a graph's drawing context.
#include "graph/graph_dc.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
int sharedMetafileResolution = 720;
} // namespace

ui::FontSpec fontSpecOf(const LogFont& font) {
    ui::FontSpec spec;
    spec.height = font.height;
    spec.width = font.width;
    spec.escapement = font.escapement;
    spec.weight = font.weight;
    spec.italic = font.italic != 0;
    spec.underline = font.underline != 0;
    spec.strikeOut = font.strikeOut != 0;
    spec.face.assign(font.faceName, strnlen(font.faceName, sizeof font.faceName));
    return spec;
}

GraphDC::GraphDC() = default;

GraphDC::GraphDC(ui::GraphPainter* painter) {
    attachDC(painter);
}

GraphDC::~GraphDC() {
    releaseDC();
}

int GraphDC::metafileResolution() {
    return sharedMetafileResolution;
}

void GraphDC::setMetafileResolution(int dpi) {
    if (dpi > 0) sharedMetafileResolution = dpi;
}

void GraphDC::attachDC(ui::GraphPainter* painter) {
    releaseDC();
    painter_ = painter;
    if (painter_ && deviceKind == DeviceScreen && !printing) drawingRect = painter_->deviceRect();
}

void GraphDC::attachOwnedDC(std::unique_ptr<ui::GraphPainter> painter) {
    attachDC(painter.get());
    owned_ = std::move(painter);
}

void GraphDC::releaseDC() {
    if (painter_ && clipped_) painter_->clearClip();
    clipped_ = false;
    painter_ = nullptr;
    owned_.reset();
}

void GraphDC::clipTo(int left, int top, int right, int bottom) {
    if (deviceKind == DeviceStandardMetafile || !painter_) return;
    painter_->setClip(ui::Rect{left, top, right + 1, bottom + 1});
    clipped_ = true;
}

void GraphDC::clearClip() {
    if (!painter_) return;
    painter_->clearClip();
    clipped_ = false;
}

void GraphDC::ellipse(const ui::Rect& box) {
    if (painter_) painter_->ellipse(box);
}

template <class Ask> int GraphDC::cachedMeasure(Ask ask) {
    if (cacheMode_ == MeasureCacheReplaying) {
        // A replay past the recorded measures asks the device again.
        if (position_ < buffer_.size()) return buffer_[position_++];
        return painter_ ? ask() : 0;
    }
    const int value = painter_ ? ask() : 0;
    // A recording that outgrows the buffer keeps what it has.
    if (cacheMode_ == MeasureCacheRecording && buffer_.size() < MeasureBufferSize)
        buffer_.push_back(value);
    return value;
}

int GraphDC::textWidth(std::string_view text) {
    if (text.empty()) return 0;
    return cachedMeasure([&] { return painter_->textWidth(text); });
}

int GraphDC::pixelsPerInchX() {
    if (deviceKind != DeviceScreen) return sharedMetafileResolution;
    return cachedMeasure([&] { return painter_->pixelsPerInchX(); });
}

int GraphDC::pixelsPerInchY() {
    if (deviceKind != DeviceScreen) return sharedMetafileResolution;
    return cachedMeasure([&] { return painter_->pixelsPerInchY(); });
}

void GraphDC::measureFont() {
    ui::FontMetrics m;
    int zero = 0;
    if (painter_) {
        m = painter_->fontMetrics();
        zero = painter_->textWidth("0");
    }
    // Five values through the cache, in this order.
    lineHeight = cachedMeasure([&] { return m.height + m.externalLeading; });
    digitWidth = cachedMeasure([&] { return zero < 1 ? m.averageCharWidth : zero; });
    externalLeading = cachedMeasure([&] { return m.externalLeading; });
    internalLeading = cachedMeasure([&] { return m.internalLeading; });
    averageCharWidth = cachedMeasure([&] { return m.averageCharWidth; });
}

void GraphDC::selectNewFont(GraphFont& holder, const LogFont& font) {
    if (holder.held) restoreFont();
    holder.spec = fontSpecOf(font);
    holder.held = true;
    if (painter_) painter_->selectFont(holder.spec);
}

void GraphDC::selectFont(const GraphFont& holder) {
    if (holder.held && painter_) painter_->selectFont(holder.spec);
}

void GraphDC::restoreFont() {
    if (painter_) painter_->restoreFont();
}

void GraphDC::drawText(std::string_view text, int x, int y, int align) {
    if (align == 1)
        x -= textWidth(text);
    else if (align == 2)
        x -= textWidth(text) / 2;
    if (painter_) painter_->textOut(x, y + externalLeading, text);
}

void GraphDC::fillOutside(const ui::Brush& brush, const ui::Rect* rect) {
    if (!fillBackground || !painter_) return;
    const ui::Rect& d = drawingRect;
    if (!rect) {
        painter_->fillRect(d, brush);
        return;
    }
    const ui::Rect& r = *rect;
    const ui::Rect parts[4] = {{d.left, d.top, d.right, r.top},
                               {d.left, r.bottom, d.right, d.bottom},
                               {d.left, r.top, r.left, r.bottom},
                               {r.right, r.top, d.right, r.bottom}};
    for (const ui::Rect& part : parts)
        if (part.right > part.left && part.bottom > part.top) painter_->fillRect(part, brush);
    painter_->fillRect(r, ui::Brush{ui::Brush::Kind::Solid, ui::rgb(255, 255, 255), {}});
}

void GraphDC::startRecording() {
    buffer_.clear();
    buffer_.reserve(MeasureBufferSize);
    cacheMode_ = MeasureCacheRecording;
    position_ = 0;
}

void GraphDC::startReplay() {
    cacheMode_ = MeasureCacheReplaying;
    position_ = 0;
}

void GraphDC::stopMeasureCache() {
    cacheMode_ = MeasureCacheOff;
    buffer_.clear();
    buffer_.shrink_to_fit();
    position_ = 0;
}

// Draws text at an offset along the direction of the escapement, moved off
// the baseline by the external leading.
void GraphDC::drawAt(int x, int y, int offset, int escapement, std::string_view text) {
    if (!painter_) return;
    if (escapement == 900)
        painter_->textOut(x + externalLeading, y - offset, text);
    else if (escapement == 2700)
        painter_->textOut(x - externalLeading, y + offset, text);
    else
        painter_->textOut(x + offset, y + externalLeading, text);
}

int GraphDC::drawTabbedText(int x, int y, std::string_view text, int tab, int draw, int escapement,
                            int extra) {
    if (text.empty()) return 0;
    const int grid = std::max(1, std::max(tab, 1) * digitWidth);
    int offset = 0;
    int result = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\t', start);
        const bool tabFollows = end != std::string_view::npos;
        const std::string_view field =
            text.substr(start, tabFollows ? end - start : std::string_view::npos);
        const int width = textWidth(field);
        const long long filled = static_cast<long long>(offset) + width;
        int next = static_cast<int>((filled + grid - 1) / grid * grid);
        if (tabFollows) next += extra;
        if (draw && !field.empty()) {
            if (width > 10 && offset + width > next) {
                const double ratio = static_cast<double>(next - offset) / width;
                if (escapement == 900)
                    drawTextBlock(x, y - offset, field, tab, escapement, ratio);
                else if (escapement == 2700)
                    drawTextBlock(x, y + offset, field, tab, escapement, ratio);
                else
                    drawTextBlock(x + offset, y, field, tab, escapement, ratio);
            } else {
                drawAt(x, y, offset, escapement, field);
            }
        }
        result = offset + width;
        if (!tabFollows) break;
        offset = next;
        start = end + 1;
    }
    return result;
}

int GraphDC::drawTextBlock(int x, int y, std::string_view text, int tab, int escapement,
                           double ratio) {
    const bool metafile = deviceKind > DeviceScreen;
    if ((metafile && !kernMetafileText) || ratio == 0 || (ratio == 1 && !metafile) ||
        text.size() < 2)
        return drawTabbedText(x, y, text, tab, 1, escapement, 0);

    const int natural = measureText(text, tab);
    int spread = static_cast<int>((ratio - 1) * natural);
    const int sign = spread < 0 ? -1 : 1;
    const int gaps = static_cast<int>(text.size()) - 1;
    int blanks = 0, tabs = 0;
    for (char c : text) {
        if (c == ' ')
            ++blanks;
        else if (c == '\t')
            ++tabs;
    }
    if (tabs > 0) return drawTabbedText(x, y, text, tab, 1, escapement, spread / tabs);

    int blankStep = 0, charStep = 0, blankExtras = 0, remainder = 0, period = 0;
    if (std::abs(spread) >= gaps) {
        blankStep = charStep = 1;
        spread -= sign * gaps;
    }
    if (blanks > 0 && spread != 0) {
        const int cap = std::max(0, textWidth(" ") / 2 - 1);
        const int q = std::max(0, std::min(std::abs(spread) / blanks, cap - blankStep));
        blankStep += q;
        spread -= sign * blanks * q;
        if (blankStep < cap) {
            blankExtras = std::abs(spread);
            spread = 0;
        }
    }
    const int others = gaps - blanks;
    if (spread != 0 && others > 0) {
        charStep += std::abs(spread) / others;
        remainder = std::abs(spread) % others;
        if (remainder > 0) period = 10 * others / remainder;
    }

    int offset = 0, counter = 0;
    bool blankTookExtra = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view one = text.substr(i, 1);
        drawAt(x, y, offset, escapement, one);
        offset += textWidth(one);
        if (text[i] == ' ') {
            int step = blankStep;
            blankTookExtra = blankExtras > 0;
            if (blankExtras > 0) {
                ++step;
                --blankExtras;
            }
            offset += sign * step;
            continue;
        }
        offset += sign * charStep;
        counter += 10;
        if (remainder > 0 && counter >= period && !(blankTookExtra && period >= 15)) {
            offset += sign;
            --remainder;
            counter -= period;
        }
        blankTookExtra = false;
    }
    return static_cast<int>(natural * ratio);
}

void TGPen::create(GraphDC* dc, ui::PenStyle style, int width, ui::Colour colour) {
    dc_ = dc;
    restore();
    if (dc_ &&
        (dc_->deviceKind == DeviceEnhancedMetafile || dc_->deviceKind == DeviceOtherMetafile) &&
        colour == 0)
        colour = ui::rgb(1, 1, 1);
    pen_ = ui::Pen{style, width, colour};
    held_ = true;
    select();
}

void TGPen::select() const {
    if (held_ && dc_ && dc_->painter()) dc_->painter()->selectPen(pen_);
}

void TGPen::restore() const {
    if (dc_ && dc_->painter() && held_) dc_->painter()->restorePen();
}

void makeSolidBrush(TGBrush& holder, ui::Colour colour) {
    holder.brush = ui::Brush{ui::Brush::Kind::Solid, colour, ui::Hatch::Horizontal};
    holder.held = true;
}

void makeStyleBrush(TGBrush& holder, ui::Hatch style, ui::Colour colour) {
    holder.brush = ui::Brush{ui::Brush::Kind::Hatched, colour, style};
    holder.held = true;
}
