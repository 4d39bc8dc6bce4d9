// metafile.cpp - the byte writers of enhanced and standard metafiles.
//
// Lines drawn one after another from the current point are gathered and
// written as one polyline record when anything else comes (or at the end):
// a graph's series arrive as a moveTo and thousands of lineTo calls, and a
// record per segment would triple the file. A moveTo is only remembered;
// its record is written when a line starts from it.
#include "platform/metafile.h"

#include <algorithm>
#include <cstring>

namespace platform::metafile {

namespace {

// Unicode code points of the code-page bytes 0x80 to 0x9F.
constexpr char16_t HighCodes[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020,
                                    0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D,
                                    0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D,
                                    0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A,
                                    0x0153, 0x009D, 0x017E, 0x0178};

char16_t wideOf(char ch) {
    const unsigned char c = static_cast<unsigned char>(ch);
    return (c >= 0x80 && c < 0xA0) ? HighCodes[c - 0x80] : static_cast<char16_t>(c);
}

std::int16_t clamp16(std::int32_t v) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 32767));
}

void append32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void append16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
void set32(std::string& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void set16(std::string& out, std::size_t at, std::uint16_t v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>(v >> 8);
}

// At most this many points go into one polyline record.
constexpr int PointsPerRecord = 16000;

} // namespace

// ---- enhanced -----------------------------------------------------------------

EnhancedMetafile::EnhancedMetafile(int unitsPerInch, Box frame)
    : unitsPerInch_(unitsPerInch > 0 ? unitsPerInch : 96), frame_(frame) {
    bytes_.assign(EnhancedHeaderSize, '\0');
}

void EnhancedMetafile::begin(std::uint32_t type, std::uint32_t size) {
    put32(type);
    put32(size);
    ++records_;
}

void EnhancedMetafile::put32(std::uint32_t v) {
    append32(bytes_, v);
}

void EnhancedMetafile::putBox(const Box& b) {
    putI32(b.left);
    putI32(b.top);
    putI32(b.right);
    putI32(b.bottom);
}

void EnhancedMetafile::touch(std::int32_t x, std::int32_t y) {
    if (!anything_) {
        bounds_ = Box{x, y, x, y};
        anything_ = true;
        return;
    }
    bounds_.left = std::min(bounds_.left, x);
    bounds_.top = std::min(bounds_.top, y);
    bounds_.right = std::max(bounds_.right, x);
    bounds_.bottom = std::max(bounds_.bottom, y);
}

std::uint32_t EnhancedMetafile::takeSlot() {
    for (std::size_t i = 1; i < slots_.size(); ++i)
        if (!slots_[i]) {
            slots_[i] = true;
            return static_cast<std::uint32_t>(i);
        }
    slots_.push_back(true);
    return static_cast<std::uint32_t>(slots_.size() - 1);
}

std::uint32_t EnhancedMetafile::createPen(const PenSpec& pen) {
    flushLines();
    const std::uint32_t h = takeSlot();
    begin(emr::CreatePen, 28);
    put32(h);
    put32(pen.null ? 5u : 0u);
    putI32(std::max(pen.width, 0));
    putI32(0);
    put32(pen.colour);
    return h;
}

std::uint32_t EnhancedMetafile::createBrush(const BrushSpec& brush) {
    flushLines();
    const std::uint32_t h = takeSlot();
    begin(emr::CreateBrushIndirect, 24);
    put32(h);
    put32(brush.kind == 1 ? 1u : brush.kind == 2 ? 2u : 0u);
    put32(brush.colour);
    put32(brush.kind == 2 ? static_cast<std::uint32_t>(std::clamp(brush.hatch, 0, 5)) : 0u);
    return h;
}

std::uint32_t EnhancedMetafile::createFont(const FontSpec& font) {
    flushLines();
    const std::uint32_t h = takeSlot();
    begin(emr::ExtCreateFontIndirectW, 104);
    put32(h);
    putI32(font.height);
    putI32(font.width);
    putI32(font.escapement);
    putI32(font.escapement); // orientation
    putI32(font.weight);
    bytes_ += static_cast<char>(font.italic ? 1 : 0);
    bytes_ += static_cast<char>(font.underline ? 1 : 0);
    bytes_ += static_cast<char>(font.strikeOut ? 1 : 0);
    bytes_.append(5, '\0'); // character set (ANSI), precisions, quality, pitch
    for (std::size_t i = 0; i < 32; ++i)
        append16(bytes_, i < 31 && i < font.face.size() ? wideOf(font.face[i]) : 0);
    return h;
}

void EnhancedMetafile::select(std::uint32_t handle) {
    flushLines();
    begin(emr::SelectObject, 12);
    put32(handle);
}

void EnhancedMetafile::deleteObject(std::uint32_t handle) {
    flushLines();
    if (handle == 0 || handle >= slots_.size() || !slots_[handle]) return;
    slots_[handle] = false;
    begin(emr::DeleteObject, 12);
    put32(handle);
}

void EnhancedMetafile::setBackgroundMode(bool opaque) {
    flushLines();
    begin(emr::SetBkMode, 12);
    put32(opaque ? 2u : 1u);
}

void EnhancedMetafile::setTextColour(std::uint32_t colour) {
    flushLines();
    begin(emr::SetTextColor, 12);
    put32(colour);
}

void EnhancedMetafile::setBackgroundColour(std::uint32_t colour) {
    flushLines();
    begin(emr::SetBkColor, 12);
    put32(colour);
}

void EnhancedMetafile::moveTo(std::int32_t x, std::int32_t y) {
    flushLines();
    current_ = XY{x, y};
}

void EnhancedMetafile::lineTo(std::int32_t x, std::int32_t y) {
    if (pendingLines_.empty()) pendingLines_.push_back(current_);
    pendingLines_.push_back(XY{x, y});
    current_ = XY{x, y};
    if (static_cast<int>(pendingLines_.size()) > PointsPerRecord) flushLines();
}

void EnhancedMetafile::flushLines() {
    if (pendingLines_.size() < 2) {
        pendingLines_.clear();
        return;
    }
    const XY start = pendingLines_.front();
    // The device's current point is wherever the last record left it; a
    // move to the start makes the polyline begin where the caller meant.
    begin(emr::MoveToEx, 16);
    putI32(start.x);
    putI32(start.y);
    touch(start.x, start.y);
    const std::size_t n = pendingLines_.size() - 1;
    if (n == 1) {
        begin(emr::LineTo, 16);
        putI32(pendingLines_[1].x);
        putI32(pendingLines_[1].y);
        touch(pendingLines_[1].x, pendingLines_[1].y);
    } else {
        Box b{start.x, start.y, start.x, start.y};
        for (const XY& p : pendingLines_) {
            b.left = std::min(b.left, p.x);
            b.top = std::min(b.top, p.y);
            b.right = std::max(b.right, p.x);
            b.bottom = std::max(b.bottom, p.y);
        }
        begin(emr::PolylineTo, static_cast<std::uint32_t>(28 + 8 * n));
        putBox(b);
        put32(static_cast<std::uint32_t>(n));
        for (std::size_t i = 1; i <= n; ++i) {
            putI32(pendingLines_[i].x);
            putI32(pendingLines_[i].y);
        }
        touch(b.left, b.top);
        touch(b.right, b.bottom);
    }
    const XY last = pendingLines_.back();
    pendingLines_.clear();
    current_ = last;
}

void EnhancedMetafile::polyline(const XY* points, int count) {
    flushLines();
    for (int at = 0; at + 1 < count; at += PointsPerRecord - 1) {
        const int n = std::min(PointsPerRecord, count - at);
        Box b{points[at].x, points[at].y, points[at].x, points[at].y};
        for (int i = at; i < at + n; ++i) {
            b.left = std::min(b.left, points[i].x);
            b.top = std::min(b.top, points[i].y);
            b.right = std::max(b.right, points[i].x);
            b.bottom = std::max(b.bottom, points[i].y);
        }
        begin(emr::Polyline, static_cast<std::uint32_t>(28 + 8 * n));
        putBox(b);
        put32(static_cast<std::uint32_t>(n));
        for (int i = at; i < at + n; ++i) {
            putI32(points[i].x);
            putI32(points[i].y);
        }
        touch(b.left, b.top);
        touch(b.right, b.bottom);
    }
}

void EnhancedMetafile::polygon(const XY* points, int count) {
    flushLines();
    if (count < 1) return;
    Box b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 0; i < count; ++i) {
        b.left = std::min(b.left, points[i].x);
        b.top = std::min(b.top, points[i].y);
        b.right = std::max(b.right, points[i].x);
        b.bottom = std::max(b.bottom, points[i].y);
    }
    begin(emr::Polygon, static_cast<std::uint32_t>(28 + 8 * count));
    putBox(b);
    put32(static_cast<std::uint32_t>(count));
    for (int i = 0; i < count; ++i) {
        putI32(points[i].x);
        putI32(points[i].y);
    }
    touch(b.left, b.top);
    touch(b.right, b.bottom);
}

void EnhancedMetafile::rectangle(const Box& box) {
    flushLines();
    begin(emr::Rectangle, 24);
    putBox(box);
    touch(box.left, box.top);
    touch(box.right - 1, box.bottom - 1);
}

void EnhancedMetafile::ellipse(const Box& box) {
    flushLines();
    begin(emr::Ellipse, 24);
    putBox(box);
    touch(box.left, box.top);
    touch(box.right - 1, box.bottom - 1);
}

void EnhancedMetafile::pie(const Box& box, XY start, XY end) {
    flushLines();
    begin(emr::Pie, 40);
    putBox(box);
    putI32(start.x);
    putI32(start.y);
    putI32(end.x);
    putI32(end.y);
    touch(box.left, box.top);
    touch(box.right - 1, box.bottom - 1);
}

void EnhancedMetafile::textOut(std::int32_t x, std::int32_t y, std::string_view text,
                               const std::vector<std::int32_t>& advances, const Box& cell) {
    flushLines();
    const std::uint32_t n = static_cast<std::uint32_t>(text.size());
    const std::uint32_t offString = 76;
    const std::uint32_t offDx = offString + ((2 * n + 3) & ~3u);
    begin(emr::ExtTextOutW, offDx + 4 * n);
    putBox(cell);
    put32(1);  // compatible graphics mode
    put32(0);  // x and y scales: unused in that mode
    put32(0);
    putI32(x); // reference point
    putI32(y);
    put32(n);
    put32(offString);
    put32(0); // options
    putBox(Box{0, 0, -1, -1});
    put32(offDx);
    for (char c : text) append16(bytes_, wideOf(c));
    if (n % 2) append16(bytes_, 0);
    for (std::uint32_t i = 0; i < n; ++i)
        putI32(i < advances.size() ? advances[i] : 0);
    if (n) {
        touch(cell.left, cell.top);
        touch(cell.right, cell.bottom);
    }
}

void EnhancedMetafile::setClip(const Box& box) {
    flushLines();
    // One rectangle of region data: a 32-byte header and the rectangle.
    begin(emr::ExtSelectClipRgn, 64);
    put32(48);
    put32(5); // copy: the region replaces the clip
    put32(32);
    put32(1);
    put32(1);
    put32(16);
    putBox(box);
    putBox(box);
}

void EnhancedMetafile::clearClip() {
    flushLines();
    begin(emr::ExtSelectClipRgn, 16);
    put32(0);
    put32(5);
}

std::string EnhancedMetafile::finish() {
    flushLines();
    begin(emr::Eof, 20);
    put32(0);
    put32(16);
    put32(20);
    std::string& b = bytes_;
    const Box bounds = anything_ ? bounds_ : Box{0, 0, -1, -1};
    set32(b, 0, emr::Header);
    set32(b, 4, static_cast<std::uint32_t>(EnhancedHeaderSize));
    const std::int32_t fields[8] = {bounds.left, bounds.top, bounds.right, bounds.bottom,
                                    frame_.left, frame_.top, frame_.right, frame_.bottom};
    for (int i = 0; i < 8; ++i) set32(b, 8 + 4 * i, static_cast<std::uint32_t>(fields[i]));
    set32(b, 40, EnhancedSignature);
    set32(b, 44, 0x10000);
    set32(b, 48, static_cast<std::uint32_t>(b.size()));
    set32(b, 52, records_ + 1);
    set16(b, 56, static_cast<std::uint16_t>(slots_.size()));
    // Description, palette, pixel format and OpenGL fields stay 0. The
    // reference device: ten inches square at the coordinates' resolution.
    set32(b, 72, static_cast<std::uint32_t>(unitsPerInch_ * 10));
    set32(b, 76, static_cast<std::uint32_t>(unitsPerInch_ * 10));
    set32(b, 80, 254);
    set32(b, 84, 254);
    set32(b, 100, 254000);
    set32(b, 104, 254000);
    std::string out;
    out.swap(bytes_);
    return out;
}

// ---- standard ---------------------------------------------------------------

std::string placeableHeader(std::int16_t right, std::int16_t bottom, std::uint16_t unitsPerInch) {
    std::string h;
    append32(h, PlaceableSignature);
    append16(h, 0); // handle
    append16(h, 0); // left
    append16(h, 0); // top
    append16(h, static_cast<std::uint16_t>(right));
    append16(h, static_cast<std::uint16_t>(bottom));
    append16(h, unitsPerInch);
    append32(h, 0);
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < 20; i += 2)
        sum ^= static_cast<std::uint16_t>(static_cast<unsigned char>(h[i]) |
                                          (static_cast<unsigned char>(h[i + 1]) << 8));
    append16(h, sum);
    return h;
}

StandardMetafile::StandardMetafile() = default;

void StandardMetafile::begin(std::uint16_t function, std::uint32_t words) {
    put32(words);
    put16(function);
    ++records_;
    largestRecord_ = std::max(largestRecord_, words);
}

void StandardMetafile::put16(std::uint16_t v) {
    append16(body_, v);
}
void StandardMetafile::putI16(std::int32_t v) {
    append16(body_, static_cast<std::uint16_t>(clamp16(v)));
}
void StandardMetafile::put32(std::uint32_t v) {
    append32(body_, v);
}

std::uint16_t StandardMetafile::takeSlot() {
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (!slots_[i]) {
            slots_[i] = true;
            return static_cast<std::uint16_t>(i);
        }
    slots_.push_back(true);
    return static_cast<std::uint16_t>(slots_.size() - 1);
}

std::uint16_t StandardMetafile::createPen(const PenSpec& pen) {
    flushLines();
    begin(wmr::CreatePenIndirect, 8);
    put16(pen.null ? 5 : 0);
    putI16(std::max(pen.width, 0));
    putI16(0);
    put32(pen.colour);
    return takeSlot();
}

std::uint16_t StandardMetafile::createBrush(const BrushSpec& brush) {
    flushLines();
    begin(wmr::CreateBrushIndirect, 7);
    put16(brush.kind == 1 ? 1 : brush.kind == 2 ? 2 : 0);
    put32(brush.colour);
    put16(brush.kind == 2 ? static_cast<std::uint16_t>(std::clamp(brush.hatch, 0, 5)) : 0);
    return takeSlot();
}

std::uint16_t StandardMetafile::createFont(const FontSpec& font) {
    flushLines();
    begin(wmr::CreateFontIndirect, 28);
    putI16(font.height);
    putI16(font.width);
    putI16(font.escapement);
    putI16(font.escapement);
    putI16(font.weight);
    body_ += static_cast<char>(font.italic ? 1 : 0);
    body_ += static_cast<char>(font.underline ? 1 : 0);
    body_ += static_cast<char>(font.strikeOut ? 1 : 0);
    body_.append(5, '\0');
    for (std::size_t i = 0; i < 32; ++i)
        body_ += (i < 31 && i < font.face.size()) ? font.face[i] : '\0';
    return takeSlot();
}

void StandardMetafile::select(std::uint16_t index) {
    flushLines();
    begin(wmr::SelectObject, 4);
    put16(index);
}

void StandardMetafile::deleteObject(std::uint16_t index) {
    flushLines();
    if (index >= slots_.size() || !slots_[index]) return;
    slots_[index] = false;
    begin(wmr::DeleteObject, 4);
    put16(index);
}

void StandardMetafile::setMapModeAnisotropic() {
    flushLines();
    begin(wmr::SetMapMode, 4);
    put16(8);
}

void StandardMetafile::setWindowOrigin(std::int32_t x, std::int32_t y) {
    flushLines();
    begin(wmr::SetWindowOrg, 5);
    putI16(y);
    putI16(x);
}

void StandardMetafile::setWindowExtent(std::int32_t x, std::int32_t y) {
    flushLines();
    begin(wmr::SetWindowExt, 5);
    putI16(y);
    putI16(x);
}

void StandardMetafile::setBackgroundMode(bool opaque) {
    flushLines();
    begin(wmr::SetBkMode, 4);
    put16(opaque ? 2 : 1);
}

void StandardMetafile::setTextColour(std::uint32_t colour) {
    flushLines();
    begin(wmr::SetTextColor, 5);
    put32(colour);
}

void StandardMetafile::setBackgroundColour(std::uint32_t colour) {
    flushLines();
    begin(wmr::SetBkColor, 5);
    put32(colour);
}

void StandardMetafile::moveTo(std::int32_t x, std::int32_t y) {
    flushLines();
    current_ = XY{x, y};
}

void StandardMetafile::lineTo(std::int32_t x, std::int32_t y) {
    if (pendingLines_.empty()) pendingLines_.push_back(current_);
    pendingLines_.push_back(XY{x, y});
    current_ = XY{x, y};
    if (static_cast<int>(pendingLines_.size()) > PointsPerRecord) flushLines();
}

void StandardMetafile::flushLines() {
    if (pendingLines_.size() < 2) {
        pendingLines_.clear();
        return;
    }
    // A polyline carries its own start, so no move record is needed.
    points(wmr::Polyline, pendingLines_.data(), static_cast<int>(pendingLines_.size()));
    pendingLines_.clear();
}

void StandardMetafile::points(std::uint16_t function, const XY* p, int count) {
    begin(function, static_cast<std::uint32_t>(4 + 2 * count));
    put16(static_cast<std::uint16_t>(count));
    for (int i = 0; i < count; ++i) {
        putI16(p[i].x);
        putI16(p[i].y);
    }
}

void StandardMetafile::polyline(const XY* p, int count) {
    flushLines();
    for (int at = 0; at + 1 < count; at += PointsPerRecord - 1)
        points(wmr::Polyline, p + at, std::min(PointsPerRecord, count - at));
}

void StandardMetafile::polygon(const XY* p, int count) {
    flushLines();
    if (count < 1) return;
    points(wmr::Polygon, p, std::min(count, 32767));
}

void StandardMetafile::rectangle(const Box& box) {
    flushLines();
    begin(wmr::Rectangle, 7);
    putI16(box.bottom);
    putI16(box.right);
    putI16(box.top);
    putI16(box.left);
}

void StandardMetafile::ellipse(const Box& box) {
    flushLines();
    begin(wmr::Ellipse, 7);
    putI16(box.bottom);
    putI16(box.right);
    putI16(box.top);
    putI16(box.left);
}

void StandardMetafile::pie(const Box& box, XY start, XY end) {
    flushLines();
    begin(wmr::Pie, 11);
    putI16(end.y);
    putI16(end.x);
    putI16(start.y);
    putI16(start.x);
    putI16(box.bottom);
    putI16(box.right);
    putI16(box.top);
    putI16(box.left);
}

void StandardMetafile::textOut(std::int32_t x, std::int32_t y, std::string_view text,
                               const std::vector<std::int32_t>& advances) {
    flushLines();
    const std::size_t n = std::min<std::size_t>(text.size(), 8000);
    begin(wmr::ExtTextOut, static_cast<std::uint32_t>(3 + 4 + (n + 1) / 2 + n));
    putI16(y);
    putI16(x);
    put16(static_cast<std::uint16_t>(n));
    put16(0); // options: no rectangle
    body_.append(text.data(), n);
    if (n % 2) body_ += '\0';
    for (std::size_t i = 0; i < n; ++i) putI16(i < advances.size() ? advances[i] : 0);
}

std::string StandardMetafile::finish() {
    flushLines();
    begin(wmr::Eof, 3);
    std::string out;
    out.reserve(StandardHeaderSize + body_.size());
    append16(out, 1);      // a picture in memory (a file's bytes are the same)
    append16(out, 9);      // header words
    append16(out, 0x0300); // version
    append32(out, static_cast<std::uint32_t>((StandardHeaderSize + body_.size()) / 2));
    append16(out, static_cast<std::uint16_t>(slots_.size()));
    append32(out, largestRecord_);
    append16(out, 0);
    out += body_;
    body_.clear();
    return out;
}

} // namespace platform::metafile
