// table.cpp - the table base: the grid, shown rows, the cell setters of every table, text output.
#include "table/table.h"
#include "table/table_format.h"

#include "table/printer.h"

#include "core/engine_clock.h"
#include "core/engine_services.h"
#include "core/session.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/text_object.h"
#include "core/views.h"
#include "table/dense_table.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <ctime>

// ---------------------------------------------------------------------------
// Fonts

void encodeStoredFont(const TableFont& font, unsigned char* out) {
    std::memset(out, 0, StoredFontSize);
    const std::int32_t numbers[5] = {font.height, font.width, font.escapement, font.orientation,
                                     font.weight};
    for (int i = 0; i < 5; ++i) {
        const auto u = static_cast<std::uint16_t>(numbers[i]);
        out[2 * i] = static_cast<unsigned char>(u);
        out[2 * i + 1] = static_cast<unsigned char>(u >> 8);
    }
    const std::uint8_t bytes[8] = {font.italic,       font.underline,     font.strikeOut,
                                   font.charSet,      font.outPrecision,  font.clipPrecision,
                                   font.quality,      font.pitchAndFamily};
    std::memcpy(out + 10, bytes, 8);
    std::memcpy(out + 18, font.faceName, 31);
    out[49] = 0;
}

TableFont decodeStoredFont(const unsigned char* in) {
    TableFont font;
    std::int32_t numbers[5];
    for (int i = 0; i < 5; ++i)
        numbers[i] = static_cast<std::int16_t>(in[2 * i] | in[2 * i + 1] << 8);
    font.height = numbers[0];
    font.width = numbers[1];
    font.escapement = numbers[2];
    font.orientation = numbers[3];
    font.weight = numbers[4];
    font.italic = in[10];
    font.underline = in[11];
    font.strikeOut = in[12];
    font.charSet = in[13];
    font.outPrecision = in[14];
    font.clipPrecision = in[15];
    font.quality = in[16];
    font.pitchAndFamily = in[17];
    std::memcpy(font.faceName, in + 18, 31);
    font.faceName[31] = '\0';
    return font;
}

vstring tableIndexText(int row, int column) {
    vstring text("(");
    text.appendText(std::to_string(std::int64_t(row) + 1).c_str());
    text.appendChar(',');
    text.appendText(std::to_string(std::int64_t(column) + 1).c_str());
    text.appendChar(')');
    return text;
}

// ---------------------------------------------------------------------------
// Construction and the protocol

Table::Table(int columns, int rows, int width) {
    allocData(0);
    if (!errorPending()) resizeGrid(columns, rows, width);
}

int Table::checkIndex(int column, int row, int report) const {
    if (column >= 0 && column < columnCount && row >= 0 && row < rowCount) return 1;
    if (report != 0 && !errorPending()) {
        vstring what("table ");
        what.appendText(nameText());
        raiseErrorArgs(err::NotValidIndex, tableIndexText(row, column), what);
    }
    return 0;
}

nobject* Table::makeView(int n, int report) {
    if (errorPending()) return nullptr;
    if (n < 0) n = currentView();
    if (n == LabelViewCode) return finishView(*this, n, nullptr, nullptr, report);
    // The format commands of a user table: a dialog, then the table again
    // as view 0 (also when the dialog was cancelled, so that the window
    // keeps showing it).
    if (n >= 6 && n <= 11) {
        auto* dense = dynamic_cast<DenseTable*>(this);
        if (dense == nullptr) return nullptr;
        runTableFormatView(*dense, n);
        if (errorPending()) return nullptr;
    }
    setCurrentView(0);
    return this;
}

viewObject* Table::freezeCopy() {
    if (errorPending()) return nullptr;
    auto* frozen = new DenseSheet(*this);
    if (errorPending()) {
        delete frozen;
        return nullptr;
    }
    return frozen;
}

cell* Table::cellAt(int, int) {
    raiseErrorIfNone(err::InternalFault);
    return nullptr;
}

// ---------------------------------------------------------------------------
// The base setters: through the cell cellAt gives, if any

int Table::setCellFlags(int column, int row, int flags) {
    cell* c = cellAt(column, row);
    if (c == nullptr) return 0;
    c->flags = static_cast<std::uint8_t>(flags);
    return 1;
}

int Table::setCellFormat(int column, int row, int code) {
    cell* c = cellAt(column, row);
    if (c == nullptr) return 0;
    c->setNumberFormat(code);
    return 1;
}

int Table::setCellText(int column, int row, const vstring& text) {
    cell* c = cellAt(column, row);
    if (c == nullptr) return 0;
    c->setText(text);
    markModified();
    return 1;
}

int Table::setCellTextC(int column, int row, const char* text) {
    return setCellText(column, row, vstring(text != nullptr ? text : ""));
}

int Table::setCellNumber(int column, int row, double value, double digits) {
    cell* c = cellAt(column, row);
    if (c == nullptr) return 0;
    c->setNumber(value, digits);
    return 1;
}

int Table::setCellTextAligned(int column, int row, const vstring& text, int flags) {
    if (!setCellText(column, row, text)) return 0;
    return setCellFlags(column, row, flags);
}

int Table::setCellTextAlignedC(int column, int row, const char* text, int flags) {
    return setCellTextAligned(column, row, vstring(text != nullptr ? text : ""), flags);
}

int Table::setCellNumberAligned(int column, int row, double value, double digits, int flags) {
    if (!setCellNumber(column, row, value, digits)) return 0;
    return setCellFlags(column, row, flags);
}

void Table::setRowLine(int row) {
    setRowFlags(row, rowflag::rowRule);
}

void lineRow(Table& table, int& row, bool grow) {
    if (grow && !table.checkIndexForWrite(0, row, 0)) return;
    table.setRowLine(row);
    ++row;
}

TableFont tableFontOf(const LogFont& font) {
    return std::bit_cast<TableFont>(font);
}

LogFont logFontOf(const TableFont& font) {
    return std::bit_cast<LogFont>(font);
}

ui::FontRequest tableFontRequest(const TableFont* own) {
    ui::FontRequest font;
    if (own != nullptr && own->height > 0) {
        font.face = std::string(own->faceName, strnlen(own->faceName, sizeof own->faceName));
        font.tenthsOfPoint = own->height * 10;
        font.weight = own->weight > 0 ? own->weight : 400;
        font.italic = own->italic != 0;
    } else {
        font.face = std::string(::tableFont.faceName, strnlen(::tableFont.faceName, sizeof ::tableFont.faceName));
        const int points = ::tableFont.height < 0 ? -::tableFont.height : ::tableFont.height;
        font.tenthsOfPoint = (points > 0 ? points : 9) * 10;
        font.weight = ::tableFont.weight > 0 ? ::tableFont.weight : 400;
    }
    return font;
}

void Table::setFont(const TableFont* font) {
    if (font == nullptr) return;
    if (!font_) font_ = std::make_unique<TableFont>();
    *font_ = *font;
}

// ---------------------------------------------------------------------------
// The grid

void Table::resizeGrid(int columns, int rows, int width) {
    if (errorPending()) return;
    if (columns == 0 && rows == 0) {
        std::vector<std::int32_t>().swap(columnWidths);
        std::vector<std::int32_t>().swap(rowFlagWords);
        return;
    }
    columns = std::max(columns, 0);
    rows = std::max(rows, 0);
    columnCount = columns;
    layoutColumnCount = columns;
    rowCount = rows;
    std::vector<std::int32_t> widths(static_cast<std::size_t>(columns) + 6, width);
    if (!columnWidths.empty()) {
        const std::size_t last = columnWidths.size() - 1;
        for (std::size_t i = 0; i < widths.size(); ++i)
            widths[i] = columnWidths[std::min(i, last)];
    }
    std::vector<std::int32_t> flags(static_cast<std::size_t>(rows), 0);
    std::copy_n(rowFlagWords.begin(), std::min(rowFlagWords.size(), flags.size()), flags.begin());
    columnWidths.swap(widths);
    rowFlagWords.swap(flags);
}

void Table::setColumnWidth(int column, int width) {
    if (column < 0 || column >= columnCount) return;
    columnWidths[static_cast<std::size_t>(column)] = width;
}

int Table::columnWidth(int column) const {
    if (column < 0 || column >= columnCount) return 0;
    return columnWidths[static_cast<std::size_t>(column)];
}

int Table::totalWidth(int n) const {
    if (n < 0 || n >= layoutColumnCount) n = layoutColumnCount;
    std::int64_t sum = 0;
    for (int i = 0; i < n; ++i)
        sum += columnWidth(i);
    return static_cast<int>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

int Table::rowFlags(int row) const {
    if (row < 0 || row >= rowCount) return 0;
    return rowFlagWords[static_cast<std::size_t>(row)];
}

void Table::setRowFlags(int row, int flags) {
    if (row < 0 || row >= rowCount) return;
    rowFlagWords[static_cast<std::size_t>(row)] = flags;
}

void Table::hideRowsFrom(int row) {
    for (int r = std::max(row, 0); r < rowCount; ++r)
        rowFlagWords[static_cast<std::size_t>(r)] = rowflag::rowHidden;
}

bool Table::isRowShown(int flags, int mode) const {
    if ((flags & rowflag::rowHidden) != 0) return false;
    if (mode == DisplayModeScreen && (flags & rowflag::rowNoScreen) != 0) return false;
    if (mode == DisplayModeText && (flags & rowflag::rowNoPrint) != 0) return false;
    return true;
}

bool Table::rowShownAt(int row, int mode) const {
    if (sheetMode != 0) return true;
    return isRowShown(rowFlags(row), mode);
}

int Table::shownRowCount(int mode) const {
    if (sheetMode != 0) return rowCount;
    int n = 0;
    for (int r = 0; r < rowCount; ++r)
        if (isRowShown(rowFlags(r), mode)) ++n;
    return n;
}

int Table::shownRowIndex(int n, int mode) const {
    if (sheetMode != 0) return n;
    for (int r = 0; r < rowCount; ++r)
        if (isRowShown(rowFlags(r), mode) && n-- == 0) return r;
    return rowCount;
}

void Table::seekShownRow(int n, int mode) {
    rowCursor = shownRowIndex(n, mode);
}

void Table::nextShownRow(int mode) {
    int r = rowCursor + 1;
    while (r < rowCount && !rowShownAt(r, mode))
        ++r;
    rowCursor = std::min(r, rowCount);
}

int Table::cellFlags(int column, int row) {
    cell* c = cellAt(column, row);
    return c != nullptr ? c->flags : 0;
}

void Table::addCellFlags(int row, int first, int last, int bits) {
    if (row < 0 || row >= rowCount) return;
    for (int k = std::max(first, 0); k <= std::min(last, columnCount - 1); ++k)
        setCellFlags(k, row, cellFlags(k, row) | bits);
}

void Table::setRowCellFlags(int row, int flags) {
    for (int k = 0; k < columnCount; ++k)
        setCellFlags(k, row, flags);
}

void Table::setColumnCellFlags(int column, int flags) {
    for (int r = 0; r < rowCount; ++r)
        setCellFlags(column, r, flags);
}

void Table::setLineCells(int row, int first, int last) {
    if (row < 0 || row >= rowCount) return;
    for (int k = std::max(first, 0); k <= std::min(last, columnCount - 1); ++k)
        setCellTextAligned(k, row, vstring(), cellflag::cellRule);
}

bool Table::isCellBlank(int column, int row, bool strict) {
    cell* c = cellAt(column, row);
    if (c == nullptr) return true;
    if (strict || c->skipWhenEmpty()) return c->isEmpty();
    return false;
}

bool Table::getCellText(int column, int row, int raw, vstring& out) {
    out.clear();
    if (isCellBlank(column, row, true)) return false;
    cell* c = cellAt(column, row);
    return c != nullptr && c->text(out, raw);
}

int Table::setCellTextCopy(int column, int row, const vstring& text, int flags) {
    return setCellTextAligned(column, row, vstring(text), flags);
}

int Table::setCellTextCopy(int column, int row, const vstring& text) {
    return setCellText(column, row, vstring(text));
}

// ---------------------------------------------------------------------------
// Output tables

void Table::writeWrappedText(int& row, const vstring& text) {
    if (errorPending()) return;
    const int c = totalWidth(-1) / 10;
    const int candidate = c * 3 / 2 + 5;
    // The widest segment is narrower than the table by one character.
    const int limit = c - 1;
    std::string rest(text.text(), static_cast<std::size_t>(text.length()));
    while (!errorPending()) {
        const int length = static_cast<int>(rest.size());
        int i = std::min(candidate, length);
        while (i > 0 && i >= limit)
            --i;
        if (i == length) {
            setCellTextAligned(0, row, vstring(rest.data(), length), 0);
            return;
        }
        const int floor = std::max(i - 15, 10);
        int j = i;
        for (int k = i; k > floor; --k) {
            const auto ch = static_cast<unsigned char>(rest[static_cast<std::size_t>(k)]);
            if (ch <= 32 || ch > 127 || ch == '+' || ch == '-' || ch == '*' || ch == '/') {
                j = k;
                break;
            }
        }
        // A segment must carry at least one character beyond its indentation,
        // or a table too narrow for the indentation would never finish.
        const int blanks = static_cast<int>(rest.find_first_not_of(' '));
        if (blanks >= 0 && j <= blanks) j = std::min(length, blanks + 1);
        setCellTextAligned(0, row, vstring(rest.data(), j), 0);
        std::string tail = rest.substr(static_cast<std::size_t>(j));
        const std::size_t start = tail.find_first_not_of(' ');
        if (start == std::string::npos) return;
        ++row;
        rest = std::string(8, ' ') + tail.substr(start);
    }
}

void Table::writeDateTimeRow(int& row) {
    const std::tm now = engineLocalTime(engineTimeSeconds());
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "Date: %02d/%02d/%02d   Time: %02d:%02d", now.tm_mon + 1,
                  now.tm_mday, now.tm_year % 100, now.tm_hour, now.tm_min);
    setCellTextAligned(0, row++, vstring(stamp), 0);
}

void Table::writeSampleHeader(const sample& range, int& row, bool withRule) {
    if (errorPending()) return;
    writeDateTimeRow(row);
    vstring line("Sample: ");
    line.append(sample::formatText(range, outputLowerCase, nullptr));
    writeWrappedText(row, line);
    ++row;
    vstring count("Included observations: ");
    count.appendText(std::to_string(range.includedCount).c_str());
    setCellTextAligned(0, row++, count, 0);
    if (withRule) setRowLine(row++);
}

void writeDateSampleHeader(Table& table, const sample& range, int& row, bool withRule) {
    if (errorPending()) return;
    table.writeDateTimeRow(row);
    // The description trims the copy's text and counts, not the caller's.
    sample described(range);
    if (errorPending()) return;
    vstring lines[5];
    described.makeOutputHeader(lines);
    for (const vstring& line : lines) {
        if (errorPending()) return;
        if (line.empty()) continue;
        table.writeWrappedText(row, line);
        ++row;
    }
    if (withRule && !errorPending()) table.setRowLine(row++);
}

// ---------------------------------------------------------------------------
// Text output
//
// Each cell's text is placed in its column as the cell's justification asks:
// left at the column's start, right against its end, centred between. Text
// wider than its column spills: a left-justified (or centred) text runs on to
// the right over the columns that are empty in its row, a right-justified one
// runs to the left, so that its last character stays at the column's end.
// Where a spilled text would touch or overwrite the next text of its row, the
// columns from that text on move right by the blanks needed: the text layout
// puts a gutter in front of the column, the same for every row, so columns
// stay aligned and every text keeps at least one blank from its neighbour.
// The text of a label row's second cell is centred over the rest of the row
// and takes no part in the layout.

namespace {

// Copies text over the line from position at, never past the line's end.
void overwrite(std::string& line, std::size_t at, const char* text, std::size_t n) {
    if (at >= line.size()) return;
    n = std::min(n, line.size() - at);
    line.replace(at, n, text, n);
}

std::size_t withoutTrailingBlanks(const vstring& text) {
    std::size_t n = static_cast<std::size_t>(text.length());
    while (n > 0 && text.text()[n - 1] == ' ')
        --n;
    return n;
}

// Where one cell's text goes within its column: offset from the column's
// start (negative for right-justified text wider than the column), the
// leading blanks of the text and its length without trailing blanks.
struct TextPlacement {
    int offset = 0;
    int lead = 0;
    int length = 0;
};

TextPlacement placeInColumn(const vstring& text, std::uint8_t flags, int d) {
    TextPlacement place;
    const int e = text.length();
    place.length = static_cast<int>(withoutTrailingBlanks(text));
    while (place.lead < place.length && text.text()[place.lead] == ' ')
        ++place.lead;
    if ((flags & cellflag::cellRight) != 0)
        place.offset = d - e;
    else if ((flags & cellflag::cellCentre) != 0 && e < d)
        place.offset = (d - e) / 2;
    return place;
}

} // namespace

std::vector<int> Table::textColumnStarts(const std::vector<int>& shownRows) {
    std::vector<int> starts(static_cast<std::size_t>(std::max(columnCount, 0)), 0);
    // End of the last text placed in each shown row so far; -1 while none.
    std::vector<int> frontier(shownRows.size(), -1);
    std::vector<char> closed(shownRows.size(), 0);
    std::vector<TextPlacement> places(shownRows.size());
    std::vector<char> present(shownRows.size(), 0);
    vstring text;
    int x = 0;
    for (int k = 0; k < columnCount && !errorPending(); ++k) {
        if (x > LaidOutTextWidth) {
            // The columns from here on begin past the end of every line:
            // they are not laid out, and their cells are never formatted.
            starts.resize(static_cast<std::size_t>(k));
            break;
        }
        const int d = std::max(0, columnWidth(k) / 10);
        int gutter = 0;
        for (std::size_t i = 0; i < shownRows.size(); ++i) {
            present[i] = 0;
            if (closed[i] != 0) continue;
            const int row = shownRows[i];
            cell* c = cellAt(k, row);
            if (c == nullptr || (c->isEmpty() && c->skipWhenEmpty())) continue;
            if ((rowFlags(row) & rowflag::rowLabel) != 0 && k > 0) {
                closed[i] = 1;
                continue;
            }
            c->textForWidth(text, d);
            places[i] = placeInColumn(text, c->flags, d);
            if (places[i].length == places[i].lead) continue;
            present[i] = 1;
            const int start = x + places[i].offset;
            int need = -start;
            if (frontier[i] >= 0)
                need = std::max(frontier[i] - start, frontier[i] + 1 - (start + places[i].lead));
            gutter = std::max(gutter, need);
        }
        x += gutter;
        starts[static_cast<std::size_t>(k)] = x;
        for (std::size_t i = 0; i < shownRows.size(); ++i)
            if (present[i] != 0) frontier[i] = x + places[i].offset + places[i].length;
        x += d;
    }
    return starts;
}

std::vector<std::string> Table::textLines() {
    std::vector<std::string> lines;
    if (errorPending()) return lines;
    std::vector<int> shownRows;
    for (int row = std::max(firstRow, 0); row < rowCount; ++row)
        if (rowShownAt(row, DisplayModeText)) shownRows.push_back(row);
    const std::vector<int> starts = textColumnStarts(shownRows);
    if (errorPending()) return lines;
    // Only the columns laid out take part in the lines; when some are not,
    // the lines are as wide as text output goes.
    const int laidOut = static_cast<int>(starts.size());
    int width = MaxTextOutputWidth;
    if (laidOut == columnCount) {
        int columnsEnd = 0;
        for (int k = 0; k < columnCount; ++k)
            columnsEnd += std::max(0, columnWidth(k) / 10);
        const int gutters =
            columnCount > 0 ? starts.back() + std::max(0, columnWidth(columnCount - 1) / 10) - columnsEnd
                            : 0;
        width = std::clamp(totalWidth(-1) / 10 + gutters, 0, MaxTextOutputWidth);
    }
    if (tableKind == TableKindLabel) {
        // A label table's text column is wide enough to edit long remarks in
        // its window; in text its lines end where its widest text ends.
        int widest = 0;
        vstring text;
        for (int row : shownRows)
            for (int k = 0; k < laidOut && !errorPending(); ++k) {
                cell* c = cellAt(k, row);
                if (c == nullptr || (c->isEmpty() && c->skipWhenEmpty())) continue;
                const int d = std::max(0, columnWidth(k) / 10);
                c->textForWidth(text, d);
                const TextPlacement place = placeInColumn(text, c->flags, d);
                widest = std::max(widest, starts[static_cast<std::size_t>(k)] + std::max(0, place.offset) +
                                              place.length);
            }
        width = std::min(width, widest);
    }
    const auto w = static_cast<std::size_t>(width);
    const std::string rule(w, '=');

    const vstring heading = title();
    if (!heading.empty()) {
        const int indent = std::max(0, (width - heading.length()) / 2);
        lines.push_back(std::string(static_cast<std::size_t>(indent), ' ') + heading.text());
    }
    lines.push_back(rule);

    // A row is a rule when flagged so or when every one of its cells is.
    auto allRuleCells = [&](int row) {
        if (columnCount == 0) return false;
        for (int k = 0; k < columnCount; ++k) {
            cell* c = cellAt(k, row);
            if (c == nullptr || (c->flags & cellflag::cellRule) == 0) return false;
        }
        return true;
    };

    bool wroteRow = false;
    bool lastWasRule = false;
    vstring text;
    for (int row : shownRows) {
        if (errorPending()) break;
        const int flags = rowFlags(row);
        const bool ruleRow = (flags & rowflag::rowRule) != 0;
        std::string line = ruleRow ? rule : std::string(w + TextOverhang, ' ');
        bool previousWasRule = false;
        for (int k = 0; k < laidOut; ++k) {
            const int d = std::max(0, columnWidth(k) / 10);
            const int x = starts[static_cast<std::size_t>(k)];
            cell* c = cellAt(k, row);
            if (c == nullptr) {
                previousWasRule = false;
                continue;
            }
            const std::uint8_t cellFlagsHere = c->flags;
            bool stop = false;
            if (!c->isEmpty() || !c->skipWhenEmpty()) {
                // A label row's text spans the rest of the line, as the
                // window draws it, and may run past a narrow table's rule:
                // a long history line is not cut at its column's width.
                const bool spanning = (flags & rowflag::rowLabel) != 0 && k > 0;
                c->textForWidth(text, spanning ? std::max(d, MaxTextOutputWidth - x) : d);
                int at = x;
                if (spanning) {
                    at = x + std::max(0, (width - x - text.length()) / 2);
                    const std::size_t end = static_cast<std::size_t>(at + text.length());
                    if (line.size() < end) line.resize(end, ' ');
                    stop = true;
                } else {
                    at = std::max(0, x + placeInColumn(text, cellFlagsHere, d).offset);
                }
                overwrite(line, static_cast<std::size_t>(at), text.text(), withoutTrailingBlanks(text));
            }
            const bool isRule = (cellFlagsHere & cellflag::cellRule) != 0;
            if (isRule) {
                // A rule that continues one in the column before also covers the gutter between.
                int from = x;
                if (k == 0)
                    from = 0;
                else if (previousWasRule)
                    from = starts[static_cast<std::size_t>(k - 1)] + std::max(0, columnWidth(k - 1) / 10);
                overwrite(line, static_cast<std::size_t>(from),
                          std::string(static_cast<std::size_t>(x + d - from), '=').c_str(),
                          static_cast<std::size_t>(x + d - from));
            }
            previousWasRule = isRule;
            if (stop) break;
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        lastWasRule = line.compare(0, 10, "==========") == 0 && line.size() >= 10;
        lines.push_back(std::move(line));
        wroteRow = true;
        if (row == headerRuleRow) {
            const int next = row + 1;
            const bool nextIsRule =
                next < rowCount && ((rowFlags(next) & rowflag::rowRule) != 0 || allRuleCells(next));
            if (!nextIsRule) {
                lines.push_back(rule);
                lastWasRule = width >= 10;
            }
        }
    }
    if (!wroteRow || !lastWasRule) lines.push_back(rule);
    return lines;
}

vstring Table::renderText() {
    vstring out;
    std::string all;
    for (const std::string& line : textLines()) {
        all += line;
        all += "\r\n";
    }
    if (errorPending()) return out;
    out.assign(vstring(all.data(), static_cast<int>(all.size())));
    return out;
}

TextObject* Table::toTextObject() {
    if (errorPending()) return nullptr;
    const std::vector<std::string> lines = textLines();
    if (errorPending()) return nullptr;
    auto* text = new TextObject;
    for (const std::string& line : lines)
        text->appendLine(vstring(line.data(), static_cast<int>(line.size())));
    if (errorPending()) {
        delete text;
        return nullptr;
    }
    return text;
}

void Table::autoFitColumns(int maximum) {
    vstring text;
    for (int k = 0; k < columnCount; ++k) {
        int widest = columnWidth(k);
        for (int r = 0; r < rowCount && widest < maximum; ++r) {
            if (!getCellText(k, r, 0, text)) continue;
            widest = std::max(widest, std::min(maximum, text.length() * 10));
        }
        setColumnWidth(k, widest);
    }
}

void Table::print(const vstring& title, int ask, TBaseWindow* window) {
    if (errorPending()) return;
    // Asked from the desktop, the print options come first; a program
    // prints without them.
    if (ask != 0 && !programRunning()) {
        if (auto* setup = tableServices().runPrintSetup; setup != nullptr && setup("TXTPRINTOPT") != 1)
            return;
    }
    if (applyOutputRedirection(*this) != 0 || errorPending()) return;
    if (printTableOnPages(*this, title)) return;
    viewObject::print(title, ask, window);
}
