// table_cells.cpp - the cell kinds: their texts, number formats, text bars and export to slots.
#include "table/table_cells.h"

#include "core/na.h"
#include "core/number_format.h"
#include "numeric/numeric_container.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// ---------------------------------------------------------------------------
// Slots

DenseCell emptyDenseCell() {
    DenseCell slot;
    std::memset(&slot, 0, sizeof slot);
    slot.flags = cellflag::cellCentre;
    return slot;
}

std::uint32_t slotStringHandle(const DenseCell& slot) {
    std::uint32_t handle = 0;
    std::memcpy(&handle, slot.payload, sizeof handle);
    return handle;
}

void setSlotStringHandle(DenseCell& slot, std::uint32_t handle) {
    std::memcpy(slot.payload, &handle, sizeof handle);
}

double slotNumber(const DenseCell& slot) {
    double value = 0;
    std::memcpy(&value, slot.payload + 2, sizeof value);
    return value;
}

void setSlotNumber(DenseCell& slot, double value) {
    std::memcpy(slot.payload + 2, &value, sizeof value);
}

// ---------------------------------------------------------------------------
// CellStrings

std::uint32_t CellStrings::add(const std::string& text) {
    if (!free_.empty()) {
        const std::uint32_t handle = free_.back();
        free_.pop_back();
        texts_[handle - 1] = text;
        used_[handle - 1] = 1;
        return handle;
    }
    texts_.push_back(text);
    used_.push_back(1);
    return static_cast<std::uint32_t>(texts_.size());
}

void CellStrings::release(std::uint32_t handle) {
    if (handle == 0 || handle > texts_.size() || !used_[handle - 1]) return;
    used_[handle - 1] = 0;
    std::string().swap(texts_[handle - 1]);
    free_.push_back(handle);
}

const std::string* CellStrings::at(std::uint32_t handle) const {
    if (handle == 0 || handle > texts_.size() || !used_[handle - 1]) return nullptr;
    return &texts_[handle - 1];
}

void CellStrings::clear() {
    texts_.clear();
    used_.clear();
    free_.clear();
}

// ---------------------------------------------------------------------------
// The base cell

bool cell::text(vstring&, int) const {
    return false;
}

bool cell::textInto(std::string& out, int raw) const {
    vstring text;
    const bool has = this->text(text, raw);
    out.assign(text.text(), static_cast<std::size_t>(text.length()));
    return has;
}

void cell::textForWidth(vstring& out, int) const {
    if (!text(out, 0)) out.clear();
}

void cell::setText(const vstring&) {}

void cell::exportTo(DenseCell& slot, CellStrings&) const {
    slot = emptyDenseCell();
    slot.flags = static_cast<std::uint8_t>(flags & ~cellflag::cellProtected);
    slot.kind = CellKindEmpty;
}

void cell::setNumber(double, double) {}

void cell::setNumberFormat(int) {}

namespace {

// The slot head every export writes: flags without cellProtected, the kind.
DenseCell exportedHead(const cell& c, std::uint8_t kind) {
    DenseCell slot = emptyDenseCell();
    slot.flags = static_cast<std::uint8_t>(c.flags & ~cellflag::cellProtected);
    slot.kind = kind;
    return slot;
}

// A text into a slot: inline when shorter than 10 characters (an empty text
// too), else a new string of the table's.
void exportText(const cell& c, const std::string& chars, DenseCell& slot, CellStrings& strings) {
    if (chars.size() <= static_cast<std::size_t>(InlineTextLimit)) {
        slot = exportedHead(c, CellKindInline);
        std::memcpy(slot.payload, chars.data(), chars.size());
        return;
    }
    slot = exportedHead(c, CellKindString);
    setSlotStringHandle(slot, strings.add(chars));
}

} // namespace

// ---------------------------------------------------------------------------
// Texts

bool strCell::text(vstring& out, int) const {
    out.assign(vstring(chars.data(), static_cast<int>(chars.size())));
    return true;
}

void strCell::setText(const vstring& text) {
    if (text.empty()) {
        std::string().swap(chars);
        hasText = false;
        return;
    }
    chars.assign(text.text(), static_cast<std::size_t>(text.length()));
    hasText = true;
}

void strCell::exportTo(DenseCell& slot, CellStrings& strings) const {
    exportText(*this, hasText ? chars : std::string(), slot, strings);
}

void strCell::setNumber(double value, double digits) {
    vstring formatted;
    assignNumber(formatted, value, static_cast<float>(digits == 0 ? -10.0 : digits));
    setText(formatted);
}

bool inlineCell::text(vstring& out, int) const {
    out.assign(vstring(chars, static_cast<int>(strnlen(chars, sizeof chars))));
    return true;
}

void inlineCell::setText(const vstring& text) {
    std::memset(chars, 0, sizeof chars);
    const int n = std::min(text.length(), InlineTextLimit);
    if (n > 0) std::memcpy(chars, text.text(), static_cast<std::size_t>(n));
}

void inlineCell::exportTo(DenseCell& slot, CellStrings&) const {
    slot = exportedHead(*this, CellKindInline);
    std::memcpy(slot.payload, chars, sizeof chars);
    slot.payload[9] = 0;
}

// ---------------------------------------------------------------------------
// Numbers

namespace {

// The two kinds of text a cell writes into.
void setText(std::string& out, const char* t) {
    out.assign(t);
}
void setText(vstring& out, const char* t) {
    out.assignText(t);
}
void addText(std::string& out, const char* t) {
    out.append(t);
}
void addText(vstring& out, const char* t) {
    out.appendText(t);
}

template <class Text>
void numberTextInto(Text& out, double value, std::int8_t width, std::uint8_t decimals,
                    std::uint8_t flags) {
    const char* t = formatFixedWidth(value, width, static_cast<std::int8_t>(decimals));
    if ((flags & cellflag::cellParens) != 0) {
        // A leading blank stays in front of the opening parenthesis.
        setText(out, t[0] == ' ' ? " (" : "(");
        addText(out, t[0] == ' ' ? t + 1 : t);
        addText(out, ")");
    } else if ((flags & cellflag::cellRight) != 0 && t[0] == ' ') {
        setText(out, t + 1);
    } else {
        setText(out, t);
    }
}

// A number cell's text: none when empty; raw, the value at full precision
// (NA as no text); else the display text.
template <class Text>
bool numberCellInto(const numCell& c, Text& out, int raw) {
    if (c.isEmpty()) {
        out.clear();
        return true;
    }
    const double x = c.value();
    if (raw == 0) {
        numberTextInto(out, x, c.width, c.decimals, c.flags);
    } else if (isNA(x)) {
        out.clear();
    } else {
        setText(out, formatNumber(x, 0.0f));
    }
    return true;
}

} // namespace

vstring numberCellText(double value, std::int8_t width, std::uint8_t decimals, std::uint8_t flags) {
    vstring out;
    numberTextInto(out, value, width, decimals, flags);
    return out;
}

bool numCell::textInto(std::string& out, int raw) const {
    return numberCellInto(*this, out, raw);
}

bool numCell::text(vstring& out, int raw) const {
    return numberCellInto(*this, out, raw);
}

void numCell::setNumberFormat(int code) {
    if (code < 0) {
        width = static_cast<std::int8_t>(std::max(code, -128));
        decimals = 0;
    } else {
        width = 12;
        decimals = static_cast<std::uint8_t>(std::min(code, 255));
    }
}

double numCell::value() const {
    return NA;
}

void numCell::setFormat(double digits) {
    if (!std::isfinite(digits)) return;
    const double whole = std::trunc(std::clamp(digits, -128.0, 127.0));
    width = static_cast<std::int8_t>(whole);
    if (width >= 1) {
        const double first = std::trunc((digits - whole) * 10 + 0.01);
        decimals = static_cast<std::uint8_t>(std::clamp(first, 0.0, 9.0));
    } else {
        decimals = 0;
    }
}

void valCell::setText(const vstring& text) {
    number = parseNumberWithCommas(text.text());
}

void valCell::exportTo(DenseCell& slot, CellStrings&) const {
    slot = exportedHead(*this, CellKindValue);
    slot.payload[0] = static_cast<std::uint8_t>(width);
    slot.payload[1] = decimals;
    setSlotNumber(slot, number);
}

void valCell::setNumber(double value, double digits) {
    number = value;
    if (digits != 0) setFormat(digits);
}

// ---------------------------------------------------------------------------
// Matrix elements

double* matCell::element() const {
    if (matrix == nullptr) return nullptr;
    if (column < 0 || row < 0 || column >= matrix->columnCount() || row >= matrix->rowCount())
        return nullptr;
    return matrix->cellAddress(column, row);
}

double matCell::value() const {
    const double* at = element();
    return at != nullptr ? *at : NA;
}

void matCell::setText(const vstring& text) {
    double* at = element();
    if (at != nullptr) *at = parseNumberWithCommas(text.text());
}

void matCell::setNumber(double value, double digits) {
    double* at = element();
    if (at == nullptr) return;
    *at = value;
    if (digits != 0) setFormat(digits);
}

void matCell::exportTo(DenseCell& slot, CellStrings&) const {
    slot = exportedHead(*this, CellKindValue);
    slot.payload[0] = static_cast<std::uint8_t>(width);
    slot.payload[1] = decimals;
    setSlotNumber(slot, value());
}

// ---------------------------------------------------------------------------
// Text bars

graphCell::graphCell() : cell(CellKindGraph) {
    std::memset(marks, 255, sizeof marks);
}

void graphCell::textForWidth(vstring& out, int width) const {
    if (width <= 0) {
        out.clear();
        return;
    }
    std::string line(static_cast<std::size_t>(width), ' ');
    const int p = width - 1;
    const int origin = marks[3];
    const int z = origin == 255 ? 0 : width * origin / 253;
    auto place = [&](int v) {
        const int distance = (std::abs(v - origin) * p + 127) / 253;
        const int at = v >= origin ? z + distance : z - distance;
        return std::clamp(at, 0, p);
    };
    auto mark = [&](int index, char c) {
        if (marks[index] != 255) line[static_cast<std::size_t>(place(marks[index]))] = c;
    };
    for (int i : {3, 4, 5})
        mark(i, '|');
    for (int i : {6, 7})
        mark(i, '.');
    if (marks[0] == 255) {
        if (marks[1] != 255 && marks[2] != 255) {
            int from = place(marks[1]);
            int to = place(marks[2]);
            if (from > to) std::swap(from, to);
            for (int i = from; i <= to; ++i)
                line[static_cast<std::size_t>(i)] = '*';
        }
        mark(3, '|');
    } else {
        mark(0, '*');
    }
    out.assign(vstring(line.data(), static_cast<int>(line.size())));
}

void graphCell::exportTo(DenseCell& slot, CellStrings&) const {
    slot = exportedHead(*this, CellKindGraph);
    std::memcpy(slot.payload, marks, sizeof marks);
}
