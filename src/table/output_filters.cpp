// output_filters.cpp - spools, the text, CSV and rich-text filters, and pasting text into tables.
#include "table/output_filters.h"

#include "core/engine_services.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "table/table.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "ui/ui.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// ---------------------------------------------------------------------------
// Spools

void Spool::writeText(const char* text) {
    if (text != nullptr) write(text, std::strlen(text));
}

RamSpool::RamSpool(long capacity)
    : buffer_(new char[static_cast<std::size_t>(capacity > 0 ? capacity : 100)]),
      capacity_(static_cast<std::size_t>(capacity > 0 ? capacity : 100)) {}

void RamSpool::reserveFor(std::size_t extra) {
    std::size_t capacity = capacity_;
    if (length_ + extra <= capacity) return;
    // Doubling keeps the total copying linear in the bytes written.
    while (length_ + extra > capacity)
        capacity = capacity > 0 ? capacity * 2 : 100;
    std::unique_ptr<char[]> grown(new char[capacity]);
    if (length_ > 0) std::memcpy(grown.get(), buffer_.get(), length_);
    buffer_ = std::move(grown);
    capacity_ = capacity;
}

void RamSpool::putByte(unsigned char byte) {
    reserveFor(1);
    buffer_[length_++] = static_cast<char>(byte);
}

void RamSpool::write(const char* bytes, std::size_t count) {
    if (count == 0) return;
    reserveFor(count);
    std::memcpy(buffer_.get() + length_, bytes, count);
    length_ += count;
}

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

// Calls out(digits, count, fullBlock) for every block of 256 bytes of the file.
template <class Out> bool forEachHexBlock(const std::string& path, Out out) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    unsigned char block[256];
    char digits[512];
    for (;;) {
        const std::size_t n = std::fread(block, 1, sizeof block, file);
        for (std::size_t i = 0; i < n; ++i) {
            digits[2 * i] = HexDigits[block[i] >> 4];
            digits[2 * i + 1] = HexDigits[block[i] & 15];
        }
        out(digits, 2 * n, n == sizeof block);
        if (n < sizeof block) break;
    }
    std::fclose(file);
    return true;
}

} // namespace

namespace {

// A spool over a caller's string (the copy of a selection).
class StringSpool : public Spool {
  public:
    explicit StringSpool(std::string& out) : out_(out) {}
    void putByte(unsigned char byte) override { out_.push_back(static_cast<char>(byte)); }
    void write(const char* bytes, std::size_t count) override { out_.append(bytes, count); }
    bool writeFileAsHex(const std::string& path) override {
        return forEachHexBlock(path, [this](const char* d, std::size_t n, bool) { write(d, n); });
    }

  private:
    std::string& out_;
};

} // namespace

bool RamSpool::writeFileAsHex(const std::string& path) {
    return forEachHexBlock(path, [this](const char* d, std::size_t n, bool) { write(d, n); });
}

DiskSpool::DiskSpool(const std::string& path) : file_(std::fopen(path.c_str(), "wb+")) {}

DiskSpool::~DiskSpool() {
    if (file_ != nullptr) std::fclose(file_);
}

void DiskSpool::putByte(unsigned char byte) {
    if (file_ != nullptr) std::fputc(byte, file_);
}

void DiskSpool::write(const char* bytes, std::size_t count) {
    if (file_ != nullptr && count > 0) std::fwrite(bytes, 1, count, file_);
}

bool DiskSpool::writeFileAsHex(const std::string& path) {
    return forEachHexBlock(path, [this](const char* d, std::size_t n, bool full) {
        write(d, n);
        if (full) write("\r\n", 2);
    });
}

// ---------------------------------------------------------------------------
// The shared row walk

bool TextFilter::cellText(Table& table, int column, int row, bool raw, std::string& out) {
    out.clear();
    cell* c = table.cellAt(column, row);
    if (c == nullptr) return false;
    if (c->isEmpty()) {
        // Graph cells give their text bars; other empty cells nothing.
        if (c->skipWhenEmpty()) return false;
        // One buffer for every cell of a document.
        static thread_local vstring text;
        c->textForWidth(text, table.columnWidth(column) / 10);
        out.assign(text.text(), static_cast<std::size_t>(text.length()));
        return true;
    }
    c->textInto(out, raw ? 1 : 0);
    return true;
}

void TextFilter::beginDocument(Spool&, const TableFont*) {}

void TextFilter::endDocument(Spool& spool) {
    // The terminator plain text on a clipboard needs.
    spool.putByte(0);
}

void TextFilter::writeTable(Spool& spool, Table& table, int first, int rows, int firstColumn, int columns,
                            bool raw) {
    raw_ = raw;
    table.seekShownRow(first, DisplayModeScreen);
    for (int i = 0; i < rows; ++i) {
        if (table.rowCursor >= table.rowCount) break;
        const int row = table.rowCursor;
        rowIndex_ = i;
        writeRow(spool, table, row, firstColumn, columns);
        table.rowCursor = row;
        table.nextShownRow(DisplayModeScreen);
    }
}

void TextFilter::writeRow(Spool& spool, Table& table, int row, int firstColumn, int columns) {
    // The row gathers in one buffer and goes to the spool at once.
    std::string& line = line_;
    std::string& text = cell_;
    line.clear();
    CellTextMemo* memo = memo_ != nullptr && !memo_->replaying && memo_->columns == columns ? memo_ : nullptr;
    for (int j = 0; j < columns; ++j) {
        const bool has = cellText(table, firstColumn + j, row, raw_, text);
        if (has) line.append(text);
        if (memo != nullptr &&
            memo->has.size() == static_cast<std::size_t>(rowIndex_) * static_cast<std::size_t>(columns) + j) {
            if (has) memo->bytes.append(text);
            memo->ends.push_back(memo->bytes.size());
            memo->has.push_back(has ? 1 : 0);
        }
        if (j + 1 < columns) line.push_back('\t');
    }
    line.append("\r\n");
    spool.writeString(line);
}

bool TextFilter::writeGraph(Spool&, nobject&) {
    return false;
}

void TextFilter::writeLine(Spool& spool, std::string_view line) {
    spool.writeString(line);
    spool.writeString("\r\n");
}

void CSVFilter::writeRow(Spool& spool, Table& table, int row, int firstColumn, int columns) {
    std::string text;
    for (int j = 0; j < columns; ++j) {
        if (cellText(table, firstColumn + j, row, raw_, text)) {
            if (text.find(',') == std::string::npos) {
                spool.writeString(text);
            } else {
                // A comma needs quotes, and a quote inside them is doubled.
                spool.putByte('"');
                for (char ch : text) {
                    if (ch == '"') spool.putByte('"');
                    spool.putByte(static_cast<unsigned char>(ch));
                }
                spool.putByte('"');
            }
        }
        if (j + 1 < columns) spool.putByte(',');
    }
    spool.writeString("\r\n");
}

// ---------------------------------------------------------------------------
// Rich text

namespace {

// Hands the text to `out` in runs, with a backslash before every "\\", "{"
// and "}".
template <class Out> void escapeRtfRuns(std::string_view text, Out&& out) {
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch != '\\' && ch != '{' && ch != '}') continue;
        out(text.substr(from, i - from));
        out(std::string_view("\\"));
        from = i;
    }
    out(text.substr(from));
}

void writeEscapedRtf(Spool& spool, std::string_view text) {
    escapeRtfRuns(text, [&spool](std::string_view run) { spool.write(run.data(), run.size()); });
}

void appendEscapedRtf(std::string& out, std::string_view text) {
    escapeRtfRuns(text, [&out](std::string_view run) { out.append(run); });
}

} // namespace

std::string escapeRtf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendEscapedRtf(out, text);
    return out;
}

void RTFFilter::beginDocument(Spool& spool, const TableFont* font) {
    std::string face;
    int points = 0, weight = 400;
    bool italic = false;
    if (font != nullptr && font->height > 0) {
        face.assign(font->faceName, strnlen(font->faceName, sizeof font->faceName));
        points = font->height;
        weight = font->weight;
        italic = font->italic != 0;
    } else {
        face.assign(::tableFont.faceName, strnlen(::tableFont.faceName, sizeof ::tableFont.faceName));
        points = ::tableFont.height < 0 ? -::tableFont.height : ::tableFont.height;
        weight = ::tableFont.weight;
        italic = ::tableFont.italic != 0;
    }
    if (points <= 0) points = 10;
    fontHeight_ = points;
    spool.writeString("{\\rtf1\\ansi\\deff0\n{\\fonttbl{\\f0\\fnil ");
    spool.writeString(face);
    spool.writeString("}}\n\\fs");
    spool.writeString(std::to_string(2 * points));
    spool.writeString("\n");
    ui::FontRequest request;
    request.face = face;
    request.tenthsOfPoint = points * 10;
    request.weight = weight > 0 ? weight : 400;
    request.italic = italic;
    digitWidth_ = std::max(1, ui::current().fontDigitWidth(request));
    if (weight == 700) spool.writeString("\\b");
    if (italic) spool.writeString("\\i");
    alignment_ = underline_ = merge_ = 0;
}

void RTFFilter::endDocument(Spool& spool) {
    spool.writeString("}\r\n");
}

namespace {

bool isRuleRow(Table& table, int row, int firstColumn, int columns) {
    if ((table.rowFlags(row) & rowflag::rowRule) != 0) return true;
    if (columns <= 0) return false;
    for (int j = 0; j < columns; ++j)
        if ((table.cellFlags(firstColumn + j, row) & cellflag::cellRule) == 0) return false;
    return true;
}

} // namespace

void RTFFilter::writeTable(Spool& spool, Table& table, int first, int rows, int firstColumn, int columns,
                           bool raw) {
    raw_ = raw;
    if (columns <= 0) return;
    // The right edges in twips are the same on every row.
    std::vector<std::string> edges(static_cast<std::size_t>(columns));
    long widthSum = 0;
    for (int j = 0; j < columns; ++j) {
        widthSum += table.columnWidth(firstColumn + j);
        const long twips = static_cast<long>(std::ceil(static_cast<double>(widthSum) * 1.55 * digitWidth_));
        edges[static_cast<std::size_t>(j)] = "\\cellx" + std::to_string(twips);
    }
    // One look at each cell of a row: its flags, whether it is empty, its text.
    std::vector<int> flags(static_cast<std::size_t>(columns));
    std::vector<char> empty(static_cast<std::size_t>(columns));
    std::vector<char> hasText(static_cast<std::size_t>(columns));
    std::vector<std::string> texts(static_cast<std::size_t>(columns));
    vstring text; // one buffer for every cell
    // The row after each row is looked at for its rule; that answer serves
    // when the walk reaches it, so each row is looked at once.
    int ruleKnownRow = -1;
    bool ruleKnown = false;
    auto ruleRow = [&](int r) {
        if (r != ruleKnownRow) {
            ruleKnownRow = r;
            ruleKnown = isRuleRow(table, r, firstColumn, columns);
        }
        return ruleKnown;
    };
    const CellTextMemo* memo = memo_ != nullptr && memo_->replaying && memo_->columns == columns ? memo_ : nullptr;
    // A row's control words and cells gather here and go to the spool at once.
    std::string& line = line_;
    table.seekShownRow(first, DisplayModeScreen);
    for (int i = 0; i < rows; ++i) {
        if (table.rowCursor >= table.rowCount) break;
        const int row = table.rowCursor;
        const bool lastTwo = i >= rows - 2;
        if (!ruleRow(row)) {
            for (int j = 0; j < columns; ++j) {
                const auto k = static_cast<std::size_t>(j);
                const int column = firstColumn + j;
                cell* c = table.cellAt(column, row);
                int f = c != nullptr ? c->flags : 0;
                if (table.tableKind == TableKindGroupReport && (f & cellflag::cellUnderline) != 0)
                    f = (f & ~cellflag::cellUnderline) | cellflag::cellBottomLine;
                flags[k] = f;
                empty[k] = c == nullptr || c->isEmpty() ? 1 : 0;
                hasText[k] = 0;
                texts[k].clear();
                const std::size_t entry = static_cast<std::size_t>(i) * static_cast<std::size_t>(columns) + k;
                if (memo != nullptr && entry < memo->has.size()) {
                    // The text rendering's text of the cell.
                    hasText[k] = c != nullptr ? memo->has[entry] : 0;
                    const std::size_t from = entry == 0 ? 0 : memo->ends[entry - 1];
                    if (hasText[k] != 0) texts[k].assign(memo->bytes, from, memo->ends[entry] - from);
                } else if (c != nullptr) {
                    if (c->isEmpty()) {
                        if (!c->skipWhenEmpty()) {
                            c->textForWidth(text, table.columnWidth(column) / 10);
                            hasText[k] = 1;
                        }
                        if (hasText[k] != 0)
                            texts[k].assign(text.text(), static_cast<std::size_t>(text.length()));
                    } else {
                        // Straight into the row's buffer: no vstring per number.
                        c->textInto(texts[k], raw_ ? 1 : 0);
                        hasText[k] = 1;
                    }
                }
            }
            line.assign("\\trowd\\trgaph30\\trleft30");
            int border = 0;
            if ((table.rowFlags(row) & 0x01) != 0) {
                border = 1;
            } else if (i + 1 < rows) {
                int next = row + 1;
                while (next < table.rowCount && (table.rowFlags(next) & rowflag::rowHidden) != 0)
                    ++next;
                if (next < table.rowCount && ruleRow(next)) border = 2;
            }
            for (int j = 0; j < columns; ++j) {
                const auto k = static_cast<std::size_t>(j);
                if (border == 1) line.append("\\clbrdrb\\brdrs");
                if (border == 2) line.append(lastTwo ? "\\clbrdrb\\brdrdb" : "\\clbrdrb\\brdrdb\\brsp50");
                const int f = flags[k];
                if ((f & cellflag::cellRule) != 0)
                    line.append(lastTwo ? "\\clbrdrb\\brdrdb" : "\\clbrdrb\\brdrdb\\brsp50");
                if ((f & cellflag::cellBottomLine) != 0) line.append("\\clbrdrb\\brdrs");
                if ((f & cellflag::cellVerticalLine) != 0) line.append("\\clbrdrr\\brdrs");
                if (empty[k] != 0) {
                    if (merge_ != 0 && j != 0) line.append("\\clmrg");
                    else if (j == 0) merge_ = 0;
                } else if ((f & (cellflag::cellRight | cellflag::cellCentre)) == 0 && j + 1 < columns &&
                           empty[k + 1] != 0) {
                    line.append("\\clmgf");
                    merge_ = 1;
                } else {
                    merge_ = 0;
                }
                line.append(edges[k]);
            }
            line.append("\\intbl ");
            for (int j = 0; j < columns; ++j) {
                const auto k = static_cast<std::size_t>(j);
                const int f = flags[k];
                const int align = (f & cellflag::cellRight) != 0    ? 1
                                  : (f & cellflag::cellCentre) != 0 ? 2
                                                                    : 0;
                if (align != alignment_) {
                    line.append(align == 1 ? "\\qr " : align == 2 ? "\\qc " : "\\ql ");
                    alignment_ = align;
                }
                const int under = (f & cellflag::cellUnderline) != 0 ? 1 : 0;
                if (under != underline_) {
                    line.append(under != 0 ? "\\ul " : "\\ul0 ");
                    underline_ = under;
                }
                if (hasText[k] != 0) appendEscapedRtf(line, texts[k]);
                line.append("\\cell ");
            }
            line.append("\\row\r\n");
            spool.writeString(line);
        }
        table.rowCursor = row;
        table.nextShownRow(DisplayModeScreen);
    }
}

namespace {

// The picture kind embedded for a graph: its rich-text group opening and the
// writer of its file. The standard metafile where the graph layer writes
// one, else a PNG from whoever renders graphs.
struct GraphPictureKind {
    const char* group;
    const char* extension;
    bool (*write)(nobject& graph, const std::string& path);
};

GraphPictureKind graphPictureKind() {
    if (graphPictureServices().writeStandardMetafile != nullptr)
        return {"{\\pict\\wmetafile8", ".WMF", graphPictureServices().writeStandardMetafile};
    return {"{\\pict\\pngblip", ".PNG", graphPictureServices().writePng};
}

} // namespace

bool RTFFilter::writeGraph(Spool& spool, nobject& graph) {
    const GraphPictureKind kind = graphPictureKind();
    if (kind.write == nullptr) return false;
    // A file of our own in the temporary folder, so that no file of the
    // user's is touched; it goes again whatever happens.
    std::string path;
    if (platform::createTempFile(platform::specialFolder(platform::SpecialFolder::Temporary), "QX",
                                 kind.extension, path) != platform::FileError::None)
        return false;
    bool written = kind.write(graph, path);
    if (written) {
        spool.writeString(kind.group);
        spool.writeString("\\picw5760\\pich5632\\picwgoal3266\\pichgoal3193\\picscalex140\\picscaley140\r\n");
        written = spool.writeFileAsHex(path);
        spool.writeString("}\r\n");
    }
    platform::deleteFile(path);
    return written;
}

void RTFFilter::writeLine(Spool& spool, std::string_view line) {
    writeEscapedRtf(spool, line);
    spool.writeString("\r\n");
}

std::unique_ptr<TextFilter> makeOutputFilter(int kind) {
    switch (kind) {
    case OutputKindText:
        return std::make_unique<TextFilter>();
    case OutputKindRtf:
        return std::make_unique<RTFFilter>();
    case OutputKindCsv:
        return std::make_unique<CSVFilter>();
    default:
        return nullptr;
    }
}

namespace {

// Room for the usual cell up front, so that a large selection grows its
// spool a few times at most.
std::size_t selectionRoom(int rows, int columns) {
    const long cells = static_cast<long>(std::max(rows, 0)) * std::max(columns, 0);
    return static_cast<std::size_t>(std::min(2000L + cells * 16L, 1L << 26));
}

// One document of the selection through filter. The bytes go straight
// into out: no copy of a whole spool at the end.
void writeSelection(TextFilter& filter, Table& table, int first, int rows, int firstColumn, int columns,
                    bool raw, std::size_t room, std::string& out) {
    out.reserve(room);
    StringSpool spool(out);
    filter.beginDocument(spool, table.tableFont());
    filter.writeTable(spool, table, first, rows, firstColumn, columns, raw);
    filter.endDocument(spool);
}

} // namespace

void renderTableSelection(Table& table, int kind, int first, int rows, int firstColumn, int columns, bool raw,
                          std::string& out) {
    out.clear();
    std::unique_ptr<TextFilter> filter = makeOutputFilter(kind);
    if (filter == nullptr) return;
    writeSelection(*filter, table, first, rows, firstColumn, columns, raw, selectionRoom(rows, columns), out);
}

void renderTableSelectionRtfAndText(Table& table, int first, int rows, int firstColumn, int columns, bool raw,
                                    std::string& rtf, std::string& text) {
    rtf.clear();
    text.clear();
    const long cells = static_cast<long>(std::max(rows, 0)) * std::max(columns, 0);
    const std::size_t room = selectionRoom(rows, columns);
    CellTextMemo memo;
    memo.columns = columns;
    memo.bytes.reserve(room);
    memo.ends.reserve(static_cast<std::size_t>(cells));
    memo.has.reserve(static_cast<std::size_t>(cells));
    TextFilter textFilter;
    textFilter.shareCellTexts(&memo);
    writeSelection(textFilter, table, first, rows, firstColumn, columns, raw, room, text);
    memo.replaying = true;
    RTFFilter rtfFilter;
    rtfFilter.shareCellTexts(&memo);
    writeSelection(rtfFilter, table, first, rows, firstColumn, columns, raw, room, rtf);
}

// ---------------------------------------------------------------------------
// Paste

void measurePasteText(std::string_view text, int& rows, int& columns) {
    rows = 0;
    columns = 0;
    std::size_t end = text.find('\0');
    if (end == std::string_view::npos) end = text.size();
    if (end == 0) return;
    rows = 1;
    int fields = 1;
    bool lineHasTab = false;
    for (std::size_t i = 0; i < end; ++i) {
        const char ch = text[i];
        if (ch == '\t') {
            ++fields;
            lineHasTab = true;
        } else if (ch == '\r' || ch == '\n') {
            // A CR LF or LF CR pair is one line end.
            if (i + 1 < end && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != ch) ++i;
            if (lineHasTab) columns = std::max(columns, fields);
            fields = 1;
            lineHasTab = false;
            if (i + 1 < end) ++rows;
        }
    }
    if (lineHasTab) columns = std::max(columns, fields);
}

PasteReport pasteTableText(Table& table, int column, int firstShownRow, std::string_view text) {
    PasteReport report;
    std::size_t end = text.find('\0');
    if (end == std::string_view::npos) end = text.size();
    table.seekShownRow(firstShownRow, DisplayModeScreen);
    int row = table.rowCursor;
    int col = column;
    std::string cellText;
    bool cut = false;
    auto writeCell = [&]() {
        table.setCellTextC(col, row, cellText.c_str());
        ++report.cells;
        if (cut) ++report.cutCells;
        cellText.clear();
        cut = false;
    };
    for (std::size_t i = 0; i < end && !errorPending(); ++i) {
        const char ch = text[i];
        if (ch == '\t') {
            writeCell();
            table.rowCursor = row;
            ++col;
        } else if (ch == '\r' || ch == '\n') {
            if (i + 1 < end && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != ch) ++i;
            writeCell();
            table.rowCursor = row;
            table.nextShownRow(DisplayModeScreen);
            row = table.rowCursor;
            col = column;
            // A line end at the very end starts no new line.
        } else if (static_cast<int>(cellText.size()) < PasteCellLimit) {
            cellText.push_back(ch);
        } else {
            cut = true;
        }
    }
    if (!errorPending() && (!cellText.empty() || cut)) writeCell();
    return report;
}
