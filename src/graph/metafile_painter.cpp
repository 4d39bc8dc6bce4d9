// metafile_painter.cpp - graph painter calls as metafile records.
#include "graph/metafile_painter.h"

#include <algorithm>
#include <vector>

namespace mf = platform::metafile;

namespace {

mf::Box boxOf(const ui::Rect& r) {
    return mf::Box{r.left, r.top, r.right, r.bottom};
}

// The fixed text metric of headless runs (ui/recording_painter.h).
ui::FontMetrics fixedMetrics(const ui::FontSpec& font) {
    const int size = font.height == 0 ? 10 : (font.height < 0 ? -font.height : font.height);
    ui::FontMetrics m;
    if (font.height < 0) {
        m.internalLeading = (size + 3) / 4;
        m.height = size + m.internalLeading;
    } else {
        m.height = size;
        m.internalLeading = (size + 4) / 5;
    }
    m.averageCharWidth = (m.height + 1) / 2;
    return m;
}

mf::FontSpec fontOf(const ui::FontSpec& f) {
    mf::FontSpec m;
    m.height = f.height;
    m.width = f.width;
    m.escapement = f.escapement;
    m.weight = f.weight;
    m.italic = f.italic;
    m.underline = f.underline;
    m.strikeOut = f.strikeOut;
    m.face = f.face;
    return m;
}

} // namespace

MetafilePainter::MetafilePainter(Format format, int unitsPerInch, ui::Rect device, mf::Box frame,
                                 ui::GraphPainter* reference)
    : format_(format), unitsPerInch_(unitsPerInch > 0 ? unitsPerInch : 96), device_(device),
      reference_(reference) {
    if (format_ == Format::Enhanced) {
        emf_ = std::make_unique<mf::EnhancedMetafile>(unitsPerInch_, frame);
        initialPen_ = static_cast<std::uint32_t>(mf::Stock::BlackPen);
        initialBrush_ = static_cast<std::uint32_t>(mf::Stock::WhiteBrush);
        initialFont_ = static_cast<std::uint32_t>(mf::Stock::DefaultFont);
        nullPen_ = static_cast<std::uint32_t>(mf::Stock::NullPen);
        emf_->setBackgroundMode(true);
    } else {
        wmf_ = std::make_unique<mf::StandardMetafile>();
        wmf_->setMapModeAnisotropic();
        wmf_->setWindowOrigin(device.left, device.top);
        wmf_->setWindowExtent(device.right - device.left, device.bottom - device.top);
        wmf_->setBackgroundMode(true);
        initialPen_ = wmf_->createPen(mf::PenSpec{false, 1, 0});
        initialBrush_ = wmf_->createBrush(mf::BrushSpec{0, ui::rgb(255, 255, 255), 0});
        initialFont_ = wmf_->createFont(mf::FontSpec{});
        nullPen_ = wmf_->createPen(mf::PenSpec{true, 0, 0});
        wmf_->select(static_cast<std::uint16_t>(initialPen_));
        wmf_->select(static_cast<std::uint16_t>(initialBrush_));
        wmf_->select(static_cast<std::uint16_t>(initialFont_));
    }
}

MetafilePainter::~MetafilePainter() = default;

std::string MetafilePainter::finish() {
    if (finished_) return std::string();
    finished_ = true;
    return emf_ ? emf_->finish() : wmf_->finish();
}

void MetafilePainter::selectHandle(std::uint32_t handle) {
    if (finished_) return;
    if (emf_)
        emf_->select(handle);
    else
        wmf_->select(static_cast<std::uint16_t>(handle));
}

void MetafilePainter::dropHandle(std::uint32_t& handle) {
    if (handle == NoHandle || finished_) return;
    if (emf_)
        emf_->deleteObject(handle);
    else
        wmf_->deleteObject(static_cast<std::uint16_t>(handle));
    handle = NoHandle;
}

void MetafilePainter::selectNew(std::uint32_t& slot, std::uint32_t made) {
    std::uint32_t old = slot;
    slot = made;
    selectHandle(slot);
    dropHandle(old);
}

void MetafilePainter::selectInitial(std::uint32_t& slot, std::uint32_t initial) {
    selectHandle(initial);
    dropHandle(slot);
}

std::uint32_t MetafilePainter::makePen(const ui::Pen& pen) {
    const mf::PenSpec spec{pen.style == ui::PenStyle::Null, pen.width, pen.colour};
    return emf_ ? emf_->createPen(spec) : wmf_->createPen(spec);
}

std::uint32_t MetafilePainter::makeBrush(const ui::Brush& brush) {
    mf::BrushSpec spec;
    spec.kind = brush.kind == ui::Brush::Kind::Hollow    ? 1
                : brush.kind == ui::Brush::Kind::Hatched ? 2
                                                         : 0;
    spec.colour = brush.colour;
    spec.hatch = static_cast<int>(brush.hatch);
    return emf_ ? emf_->createBrush(spec) : wmf_->createBrush(spec);
}

void MetafilePainter::selectPen(const ui::Pen& pen) {
    if (finished_) return;
    selectNew(pen_, makePen(pen));
    currentPen_ = pen;
}

void MetafilePainter::restorePen() {
    if (finished_) return;
    selectInitial(pen_, initialPen_);
    currentPen_ = ui::Pen{};
}

void MetafilePainter::selectBrush(const ui::Brush& brush) {
    if (finished_) return;
    selectNew(brush_, makeBrush(brush));
    currentBrush_ = brush;
}

void MetafilePainter::restoreBrush() {
    if (finished_) return;
    selectInitial(brush_, initialBrush_);
    currentBrush_ = ui::Brush{ui::Brush::Kind::Solid, ui::rgb(255, 255, 255)};
}

void MetafilePainter::setOpaqueBackground(bool opaque) {
    if (finished_ || opaque == opaque_) return;
    opaque_ = opaque;
    if (emf_)
        emf_->setBackgroundMode(opaque);
    else
        wmf_->setBackgroundMode(opaque);
}

void MetafilePainter::moveTo(int x, int y) {
    if (finished_) return;
    if (emf_)
        emf_->moveTo(x, y);
    else
        wmf_->moveTo(x, y);
}

void MetafilePainter::lineTo(int x, int y) {
    if (finished_) return;
    if (emf_)
        emf_->lineTo(x, y);
    else
        wmf_->lineTo(x, y);
}

void MetafilePainter::rectangle(const ui::Rect& r) {
    if (finished_) return;
    if (emf_)
        emf_->rectangle(boxOf(r));
    else
        wmf_->rectangle(boxOf(r));
}

void MetafilePainter::ellipse(const ui::Rect& box) {
    if (finished_) return;
    if (emf_)
        emf_->ellipse(boxOf(box));
    else
        wmf_->ellipse(boxOf(box));
}

void MetafilePainter::polygon(const ui::Point* points, int count) {
    if (finished_ || count <= 0) return;
    std::vector<mf::XY> p(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) p[i] = mf::XY{points[i].x, points[i].y};
    if (emf_)
        emf_->polygon(p.data(), count);
    else
        wmf_->polygon(p.data(), count);
}

void MetafilePainter::pie(const ui::Rect& box, ui::Point start, ui::Point end) {
    if (finished_) return;
    const mf::XY s{start.x, start.y}, e{end.x, end.y};
    if (emf_)
        emf_->pie(boxOf(box), s, e);
    else
        wmf_->pie(boxOf(box), s, e);
}

void MetafilePainter::fillRect(const ui::Rect& r, const ui::Brush& brush) {
    if (finished_) return;
    // A rectangle drawn without a pen covers one unit less each way than
    // its box; the box is grown by that unit so that the fill covers r.
    const std::uint32_t fill = makeBrush(brush);
    selectHandle(nullPen_);
    selectHandle(fill);
    const mf::Box b{r.left, r.top, r.right + 1, r.bottom + 1};
    if (emf_)
        emf_->rectangle(b);
    else
        wmf_->rectangle(b);
    selectHandle(pen_ == NoHandle ? initialPen_ : pen_);
    selectHandle(brush_ == NoHandle ? initialBrush_ : brush_);
    std::uint32_t f = fill;
    dropHandle(f);
}

void MetafilePainter::setClip(const ui::Rect& r) {
    // A standard metafile keeps no clip (its readers ignore it).
    if (emf_ && !finished_) emf_->setClip(boxOf(r));
}

void MetafilePainter::clearClip() {
    if (emf_ && !finished_) emf_->clearClip();
}

void MetafilePainter::selectFont(const ui::FontSpec& font) {
    if (finished_) return;
    selectNew(font_, emf_ ? emf_->createFont(fontOf(font)) : wmf_->createFont(fontOf(font)));
    currentFont_ = font;
    if (reference_) reference_->selectFont(font);
}

void MetafilePainter::restoreFont() {
    if (finished_) return;
    selectInitial(font_, initialFont_);
    currentFont_ = ui::FontSpec{};
    if (reference_) reference_->restoreFont();
}

ui::FontMetrics MetafilePainter::fontMetrics() const {
    return reference_ ? reference_->fontMetrics() : fixedMetrics(currentFont_);
}

int MetafilePainter::charWidth(char c) const {
    return reference_ ? reference_->textWidth(std::string_view(&c, 1))
                      : fixedMetrics(currentFont_).averageCharWidth;
}

int MetafilePainter::textWidth(std::string_view text) const {
    if (reference_) return reference_->textWidth(text);
    return static_cast<int>(text.size()) * fixedMetrics(currentFont_).averageCharWidth;
}

void MetafilePainter::textOut(int x, int y, std::string_view text) {
    if (finished_ || text.empty()) return;
    // Text takes the pen's colour, as on the other devices.
    if (currentPen_.colour != textColour_) {
        textColour_ = currentPen_.colour;
        if (emf_)
            emf_->setTextColour(textColour_);
        else
            wmf_->setTextColour(textColour_);
    }
    std::vector<std::int32_t> advances(text.size());
    std::int32_t total = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        advances[i] = charWidth(text[i]);
        total += advances[i];
    }
    if (emf_) {
        const int h = fontMetrics().height;
        emf_->textOut(x, y, text, advances, mf::Box{x, y, x + total, y + h});
    } else {
        wmf_->textOut(x, y, text, advances);
    }
}
