// printer.cpp - printing tables on pages through the window layer's print job.
#include "table/printer.h"

#include "core/file_names.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "table/table.h"
#include "ui/ui.h"

#include <algorithm>
#include <cstring>
#include <vector>

PrinterSettings readPrinterSettings() {
    PrinterSettings s;
    if (quarixIni == nullptr) return s;
    vstring text;
    quarixIni->readString(SectionPrinters, KeyPrinter, text);
    s.printer = text.text();
    if (s.printer == "none") {
        // No printer chosen yet: the system's default (the first it names).
        const std::vector<std::string> names = ui::current().printerNames();
        s.printer = names.empty() ? std::string("PDF") : names.front();
        quarixIni->writeString(SectionPrinters, KeyPrinter, vstring(s.printer.c_str()));
    }
    quarixIni->readString(SectionPrinters, KeyPort, text);
    s.port = std::string(text.text()) == "none" ? std::string() : std::string(text.text());
    s.borderBox = quarixIni->readInt(SectionPrinters, KeyBorderBox, 0) != 0;
    s.landscapeText = quarixIni->readInt(SectionPrinters, KeyTextOrientation, 0) != 0;
    s.landscapeGraph = quarixIni->readInt(SectionPrinters, KeyGraphOrientation, 0) != 0;
    const int scale = quarixIni->readInt(SectionPrinters, KeyScalePercent, 80);
    s.scalePercent = scale >= 10 && scale <= 100 ? scale : 80;
    return s;
}

void writePrinterSettings(const PrinterSettings& s) {
    if (quarixIni == nullptr) return;
    quarixIni->writeString(SectionPrinters, KeyPrinter, vstring(s.printer.c_str()));
    quarixIni->writeString(SectionPrinters, KeyPort, vstring(s.port.c_str()));
    quarixIni->writeInt(SectionPrinters, KeyBorderBox, s.borderBox ? 1 : 0);
    quarixIni->writeInt(SectionPrinters, KeyTextOrientation, s.landscapeText ? 1 : 0);
    quarixIni->writeInt(SectionPrinters, KeyGraphOrientation, s.landscapeGraph ? 1 : 0);
    quarixIni->writeInt(SectionPrinters, KeyScalePercent, s.scalePercent);
}

bool printsOnPages() {
    ui::UserInterface& layer = ui::current();
    if (layer.printsPages()) return true;
    if (!layer.printsPagesOnRequest() || quarixIni == nullptr) return false;
    vstring printer;
    quarixIni->readString(SectionPrinters, KeyPrinter, printer);
    return !printer.empty() && std::string(printer.text()) != "none";
}

namespace {

// The printer that cannot print: the file of the printer "PDF", another
// printer by its name.
void raisePrinterRefused(const PrinterSettings& settings) {
    if (settings.printer == "PDF")
        raiseErrorArgs(err::UnableToOpenFile, vstring(), vstring(settings.port.c_str()));
    else
        raiseErrorArgs(err::UnableToLoadPrinterDriver, vstring(), vstring(settings.printer.c_str()));
}

} // namespace

ui::PrintJob* beginPrintOnPages(const vstring& title, bool graph, PrinterSettings& settings) {
    settings = readPrinterSettings();
    if (settings.printer == "PDF") {
        if (settings.port.empty()) {
            raiseError(err::NoRedirectionFileName);
            return nullptr;
        }
        // A relative file name is taken from the data folder, as every file name is.
        vstring port(settings.port.c_str());
        makeFullPath(port);
        if (errorPending() || !checkWritableTarget(port)) return nullptr;
        settings.port = port.text();
    }
    ui::PrintJobRequest request;
    request.documentName = printDocumentName(title);
    request.printer = settings.printer;
    request.port = settings.port;
    request.landscape = graph ? settings.landscapeGraph : settings.landscapeText;
    ui::PrintJob* job = ui::current().beginPrintJob(request);
    if (job == nullptr && !errorPending()) raisePrinterRefused(settings);
    return job;
}

bool endPrintOnPages(ui::PrintJob* job, const PrinterSettings& settings) {
    // Cancel in the "Printing" dialog, on any page, the last one included.
    const bool cancelled = job->cancelled();
    const bool done = ui::current().endPrintJob(job);
    if (errorPending()) return false;
    if (cancelled) {
        raiseErrorArgs(err::PrintingCancelled, vstring(), vstring("by user."));
        return false;
    }
    // The pages that could not be finished are not reported as printed. The
    // file of the printer "PDF" was opened when the job began, so what
    // failed here is its writing (a full disk, a size limit); nothing of
    // it is left.
    if (!done) {
        if (settings.printer == "PDF")
            raiseErrorArgs(err::ErrorWritingFile, vstring(), vstring(settings.port.c_str()));
        else
            raisePrinterRefused(settings);
    }
    return done;
}

std::string printDocumentName(const vstring& title) {
    std::string name = title.text();
    if (name.size() > 40) name.resize(40);
    return name;
}

namespace {

// One print in progress.
class TablePrint {
  public:
    TablePrint(Table& table, ui::PrintJob& job, bool box) : table_(table), job_(job), box_(box) {}
    void run(const vstring& title);

  private:
    ui::GraphPainter& page() { return job_.page(); }
    long width(int c) const { return edges_[static_cast<std::size_t>(c) + 1] - edges_[static_cast<std::size_t>(c)]; }
    bool ruleRow(int row, const std::vector<int>& cols);
    void doubleRule(int x1, int x2, int lineTop);
    void printRow(int row, const std::vector<int>& cols, int x0);
    void closeBox();
    void finishPage(bool newPage);
    void nextLine();

    Table& table_;
    ui::PrintJob& job_;
    bool box_;
    std::vector<long> edges_;
    ui::Rect pageRect_;
    int e_ = 1, u_ = 1;
    int lines_ = 1;
    int counter_ = -9;
    int y_ = 0, bodyTop_ = 0, blockTop_ = 0;
    int stripLeft_ = 0, stripRight_ = 0;
    bool printed_ = false;
    bool stopped_ = false;
    std::string title_;
};

bool TablePrint::ruleRow(int row, const std::vector<int>& cols) {
    if ((table_.rowFlags(row) & rowflag::rowRule) != 0) return true;
    for (int c : cols)
        if ((table_.cellFlags(c, row) & cellflag::cellRule) == 0) return false;
    return !cols.empty();
}

void TablePrint::doubleRule(int x1, int x2, int lineTop) {
    const int gap = std::max(1, e_ / 5);
    const int first = lineTop + (e_ - gap) / 2 - 1;
    page().moveTo(x1, first);
    page().lineTo(x2, first);
    page().moveTo(x1, first + gap);
    page().lineTo(x2, first + gap);
}

void TablePrint::printRow(int row, const std::vector<int>& cols, int x0) {
    const ui::FontMetrics metrics = page().fontMetrics();
    const int textY = y_ + metrics.externalLeading;
    const int flags = table_.rowFlags(row);
    int x = x0;
    vstring text;
    if ((flags & rowflag::rowLabel) != 0) {
        int h = table_.headerColumns;
        if (h == 0 && table_.getCellText(1, row, 0, text)) h = 1;
        table_.getCellText(h, row, 0, text);
        const int w = page().textWidth(text.text());
        page().textOut(pageRect_.left + std::max(0, (pageRect_.right - pageRect_.left - w) / 2), textY, text.text());
        return;
    }
    for (std::size_t k = 0; k < cols.size(); ++k) {
        const int c = cols[k];
        const int own = static_cast<int>(width(c));
        int usable = own;
        for (std::size_t j = k + 1; j < cols.size() && table_.isCellBlank(cols[j], row, false); ++j)
            usable += static_cast<int>(width(cols[j]));
        cell* cl = table_.cellAt(c, row);
        const int cellFlags = cl != nullptr ? cl->flags : 0;
        if (cl != nullptr && !cl->isEmpty() && cl->text(text, 0)) {
            std::string s = text.text();
            if (!s.empty() && s[0] == '\'') s.erase(0, 1);
            // On paper a text is cut without dots.
            while (!s.empty() && page().textWidth(s) > usable)
                s.pop_back();
            const int w = page().textWidth(s);
            int tx = x;
            if ((cellFlags & cellflag::cellCentre) != 0)
                tx = x + std::max(0, (own - w) / 2);
            else if ((cellFlags & cellflag::cellRight) != 0)
                tx = x + own - w;
            page().textOut(tx, textY, s);
            if ((cellFlags & cellflag::cellUnderline) != 0) {
                page().moveTo(tx, y_ + e_ - u_ / 4 - 1);
                page().lineTo(tx + w, y_ + e_ - u_ / 4 - 1);
            }
        }
        if ((cellFlags & cellflag::cellRule) != 0) {
            const int left = k == 0 ? stripLeft_ : x;
            const int right = k + 1 == cols.size() ? stripRight_ : x + own;
            doubleRule(left, right, y_);
        }
        if ((cellFlags & cellflag::cellBottomLine) != 0) {
            page().moveTo(x, y_ + e_ - 1);
            page().lineTo(x + own, y_ + e_ - 1);
        }
        if ((cellFlags & cellflag::cellVerticalLine) != 0) {
            page().moveTo(x + own - 1, y_);
            page().lineTo(x + own - 1, y_ + e_);
        }
        x += own;
    }
}

void TablePrint::closeBox() {
    if (box_ && printed_) {
        const int gap = std::max(1, e_ / 5);
        const int offset = (e_ - gap) / 2 - 1;
        const int gapX = std::max(1, gap * page().pixelsPerInchX() / std::max(1, page().pixelsPerInchY()));
        ui::Brush hollow;
        page().selectBrush(hollow);
        page().rectangle(ui::Rect{stripLeft_, blockTop_ - offset, stripRight_, y_ + offset});
        page().rectangle(ui::Rect{stripLeft_ - gapX, blockTop_ - offset - gap, stripRight_ + gapX, y_ + offset + gap});
        page().restoreBrush();
    }
    printed_ = false;
}

void TablePrint::finishPage(bool newPage) {
    closeBox();
    if (newPage) {
        if (job_.cancelled()) {
            // The rest would go to a device that discards it; the job's
            // end reports the cancel.
            stopped_ = true;
            return;
        }
        if (!job_.newPage()) stopped_ = true;
    }
    counter_ = -9;
    printed_ = false;
    y_ = bodyTop_ = blockTop_ = pageRect_.top;
}

void TablePrint::nextLine() {
    y_ += e_;
    if (++counter_ >= lines_) finishPage(true);
}

void TablePrint::run(const vstring& title) {
    title_ = title.text();
    const TableFont* own = table_.tableFont();
    ui::FontSpec font;
    int points = 0;
    if (own != nullptr && own->height > 0) {
        font.face = own->faceName;
        points = own->height;
        font.weight = own->weight > 0 ? own->weight : 400;
        font.italic = own->italic != 0;
    } else {
        font.face = ::tableFont.faceName;
        points = ::tableFont.height < 0 ? -::tableFont.height : ::tableFont.height;
    }
    if (points <= 0) points = 10;
    const int dpiX = page().pixelsPerInchX(), dpiY = page().pixelsPerInchY();
    font.height = -(points * dpiY / 72);
    page().selectFont(font);
    e_ = std::max(1, page().fontMetrics().height);
    u_ = std::max(1, page().textWidth("0123456789") / 10);
    const ui::Rect device = page().deviceRect();
    // Margins: three quarters of an inch at the sides and the foot, an inch at the head.
    pageRect_ = ui::Rect{device.left + dpiX * 3 / 4, device.top + dpiY, device.right - dpiX * 3 / 4,
                         device.bottom - dpiY * 3 / 4};
    lines_ = std::max(4, (pageRect_.bottom - pageRect_.top + e_ / 4) / e_);
    const int n = std::max(table_.layoutColumnCount, table_.columnCount);
    edges_.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int i = 0; i < n; ++i)
        edges_[static_cast<std::size_t>(i) + 1] = edges_[static_cast<std::size_t>(i)] +
                                                  static_cast<long>(table_.columnWidth(i)) * u_ / 10;
    const bool repeat = table_.headerColumns >= 1 || table_.repeatFirstColumn >= 1;
    const long printable = pageRect_.right - pageRect_.left;
    std::vector<int> shown;
    for (int r = 0; r < table_.rowCount; ++r)
        if (table_.isRowShown(table_.rowFlags(r), DisplayModeText)) shown.push_back(r);
    const int totalRows = static_cast<int>(shown.size());
    finishPage(false);
    int start = repeat && n > 1 ? 1 : 0;
    while (start < n && !stopped_) {
        std::vector<int> cols;
        long running = 0;
        if (repeat && n > 1) {
            cols.push_back(0);
            running = width(0);
        }
        int end = start;
        while (end < n && running + width(end) < printable) {
            running += width(end);
            cols.push_back(end++);
        }
        if (end == start) {
            // A column wider than the page prints alone, cut at the edge.
            cols.push_back(end++);
            running = std::min(printable, running + width(start));
        }
        const long stripWidth = running + (box_ ? 2L * u_ : 0);
        stripLeft_ = pageRect_.left + static_cast<int>(std::max(0L, (printable - stripWidth) / 2));
        stripRight_ = stripLeft_ + static_cast<int>(std::min(stripWidth, printable));
        const int x0 = stripLeft_ + (box_ ? u_ : 0);
        page().setClip(pageRect_);
        bool firstPageOfStrip = true;
        for (int i = std::max(0, table_.firstRow); i < totalRows && !stopped_; ++i) {
            const int row = shown[static_cast<std::size_t>(i)];
            if (counter_ < 0) {
                if (!title_.empty() && counter_ == -9) {
                    const int w = page().textWidth(title_);
                    page().textOut(pageRect_.left + (pageRect_.right - pageRect_.left - w) / 2,
                                   bodyTop_ - e_ * 5 / 2, title_);
                }
                counter_ = 1;
                blockTop_ = y_;
                // The header rule row again at the top of every later page.
                if (!firstPageOfStrip && table_.headerRuleRow >= 0 && row != table_.headerRuleRow) {
                    printed_ = true;
                    if (ruleRow(table_.headerRuleRow, cols))
                        doubleRule(stripLeft_, stripRight_, y_);
                    else
                        printRow(table_.headerRuleRow, cols, x0);
                    y_ += 2 * e_;
                    counter_ += 2;
                }
            }
            firstPageOfStrip = false;
            printed_ = true;
            if (ruleRow(row, cols)) {
                const bool last = i + 1 == totalRows;
                if (box_ && (counter_ <= 1 || counter_ >= lines_ - 1 || last)) {
                    // The box's own border stands in for the rule.
                    if (counter_ <= 1) {
                        counter_ = 0;
                        continue;
                    }
                    y_ -= e_;
                } else {
                    doubleRule(stripLeft_, stripRight_, y_);
                }
            } else {
                printRow(row, cols, x0);
            }
            nextLine();
        }
        page().clearClip();
        start = end;
        if (start < n && !stopped_) {
            counter_ += 3;
            if (lines_ - counter_ < totalRows) {
                finishPage(true);
            } else {
                // The next strip goes on this page, three lines lower.
                closeBox();
                y_ += 3 * e_;
                blockTop_ = y_;
            }
        }
    }
    if (!stopped_) finishPage(false);
}

} // namespace

bool printTableOnPages(Table& table, const vstring& title) {
    if (!printsOnPages()) return false;
    PrinterSettings settings;
    ui::PrintJob* job = beginPrintOnPages(title, false, settings);
    if (job == nullptr) return true;
    {
        TablePrint print(table, *job, settings.borderBox);
        print.run(title);
    }
    endPrintOnPages(job, settings);
    return true;
}
