// foreign_file.cpp - buffered input, the read and write loops, storing numbers and names.
#include "foreign/foreign_file.h"

#include "core/dates.h"
#include "core/io_specification.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "core/vstring.h"
#include "ui/ui.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>

namespace {

constexpr std::size_t OutputPiece = 1 << 16;
// Writes of fewer cells show no progress.
constexpr std::int64_t ProgressMinimumCells = 100000;

void showProgress(const char* what, std::int64_t left, std::int64_t total) {
    const std::int64_t percent = total > 0 ? left * 100 / total : 0;
    setStatusLineText((std::string(what) + std::to_string(percent) + "% remaining").c_str());
}

} // namespace

ForeignFile::ForeignFile(IOSpecification& stream, TransferTarget* target, FileInfo& info)
    : stream_(stream), target_(target), info_(info) {
    if (target_ != nullptr) columnCount_ = target_->columnCount();
    columnTouched_.assign(static_cast<std::size_t>(std::max(columnCount_, 0)), 0);
}

ForeignFile::~ForeignFile() = default;

void ForeignFile::openRead(std::int64_t offset) {
    readPos_ = 0;
    readEnd_ = 0;
    const std::int64_t size = stream_.seekEnd();
    remaining_ = std::max<std::int64_t>(0, size - offset);
    consumedBefore_ = offset;
    stream_.seekRead(offset, SeekFromStart);
    if (buffer_.empty()) buffer_.resize(BufferSize);
}

void ForeignFile::openWrite(std::int64_t offset) {
    checkLimits();
    if (errorPending()) return;
    stream_.seekWrite(offset, SeekFromStart);
    if (offset == 0) writeHeader();
}

bool ForeignFile::reload() {
    if (errorPending() || remaining_ <= 0) return false;
    consumedBefore_ += static_cast<std::int64_t>(readEnd_);
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::int64_t>(remaining_, BufferSize));
    const std::size_t got = readPiece(buffer_.data(), want);
    if (errorPending()) return false;
    readPos_ = 0;
    readEnd_ = got;
    if (got == 0) {
        // The file is shorter than it was when it was opened.
        remaining_ = 0;
        return false;
    }
    remaining_ -= static_cast<std::int64_t>(got);
    // A text file scanned only at its start: a byte that changes its
    // delimiters ends the read here, to be done again (finishDelimiterScan).
    DelimiterScan& scan = info_.ascii.scan;
    if (scan.open) {
        scan.note(consumedBefore_, buffer_.data(), got);
        if (scan.changed()) {
            remaining_ = 0;
            readEnd_ = 0;
            return false;
        }
    }
    return true;
}

std::size_t ForeignFile::readPiece(unsigned char* into, std::size_t count) {
    return stream_.read(into, count);
}

int ForeignFile::reloadAndRead() {
    if (!reload()) return -1;
    return buffer_[readPos_++];
}

void ForeignFile::emit(const char* bytes, std::size_t count) {
    output_.append(bytes, count);
    if (output_.size() >= OutputPiece) flushOutput();
}

void ForeignFile::flushOutput() {
    if (output_.empty() || errorPending()) return;
    stream_.write(output_.data(), output_.size());
    written_ += static_cast<std::int64_t>(output_.size());
    output_.clear();
}

void ForeignFile::logLine(const std::string& line) {
    ui::UserInterface& ui = ui::current();
    if (logWindow_ == 0) logWindow_ = ui.openTextWindow("TEXT", "READ.LOG");
    if (logWindow_ == 0) return;
    ui.appendToTextWindow(logWindow_, line + "\r\n");
}

bool ForeignFile::showProgressAndPump(const char* what, std::int64_t left, std::int64_t total) {
    showProgress(what, left, total);
    pumpMessages();
    return errorPending();
}

std::string ForeignFile::dateText(int observation) {
    workfile* wf = currentWorkfile();
    const basedate* base = wf != nullptr ? wf->dateBase() : nullptr;
    if (base != nullptr && errorPending()) return "";
    return dateTextOf(base, observation, dayFirstSetting());
}

std::string ForeignFile::dateTextOf(const basedate* base, int observation, int dayFirst) {
    if (base != nullptr) return base->formatObsText(observation, 0, 0, dayFirst);
    return std::to_string(observation + 1);
}

void ForeignFile::writeDate(int observation, TransferPosition position) {
    writeLabel(dateText(observation), position);
}

std::int64_t ForeignFile::read() {
    if (errorPending() || target_ == nullptr) return 0;
    openRead(0);
    target_->fillBeforeRead();
    if (errorPending()) return 0;
    if (info_.report) {
        logging_ = true;
        // A transfer without a sample of its own uses the workfile's.
        FileInfo shown = info_;
        const workfile* wf = currentWorkfile();
        if (trimmedView(shown.sampleText).empty() && wf != nullptr &&
            wf->currentSample() != nullptr)
            shown.sampleText =
                trimmedView(sample::formatText(*wf->currentSample(), 0, nullptr).text());
        for (const std::string& line : readReportLines(shown))
            logLine(line);
    }
    if (readInBulk()) {
        clearStatusLine();
        return consumedBefore_ + static_cast<std::int64_t>(readPos_);
    }
    // Progress counts the bytes not yet consumed. A file that one piece of
    // input holds shows none: it is read before a message could be seen.
    const std::int64_t total = std::max<std::int64_t>(remaining_, 1);
    std::int64_t step = total > 1000000 ? total / 100 : total / 10;
    step = std::max<std::int64_t>(step, 1);
    std::int64_t threshold = total > static_cast<std::int64_t>(BufferSize) ? total - step : -1;
    while (!errorPending()) {
        const std::int64_t left = remaining_ + static_cast<std::int64_t>(readEnd_ - readPos_);
        if (left < threshold) {
            showProgress("Reading file: ", left, total);
            pumpMessages();
            threshold = std::max<std::int64_t>(0, threshold - step);
            if (errorPending()) break;
        }
        if (readRecord()) break;
    }
    clearStatusLine();
    return consumedBefore_ + static_cast<std::int64_t>(readPos_);
}

std::int64_t ForeignFile::write() {
    if (errorPending() || target_ == nullptr) return 0;
    openWrite(0);
    if (errorPending()) return 0;
    const std::int64_t count = std::max<std::int64_t>(target_->cellCountForFile(info_), 1);
    std::int64_t step = count > 500000 ? count / 100 : count / 10;
    step = std::max<std::int64_t>(step, 1);
    const std::int64_t bulk = std::clamp<std::int64_t>(firstBulkCell(count), 0, count);
    for (std::int64_t k = 0; k < bulk && !errorPending(); ++k) {
        if (count > ProgressMinimumCells && k % step == 0 && k > 0) {
            showProgress("Writing file: ", count - k, count);
            pumpMessages();
            if (errorPending()) break;
        }
        const TransferPosition p = target_->positionOfIndex(k, info_);
        if (target_->isValidPosition(p)) {
            target_->writeCell(*this, p);
        } else if (target_->isWriteHeaderPosition(p, info_)) {
            bool isDate = false;
            int observation = 0;
            const std::string label = target_->headerLabel(p, info_, isDate, observation);
            const TransferPosition out = target_->outputPosition(p, info_);
            if (isDate)
                writeDate(observation, out);
            else
                writeLabel(label, out);
        }
    }
    if (bulk < count && !errorPending()) writeCellsInBulk(bulk, count);
    writeTrailer();
    flushOutput();
    clearStatusLine();
    return written_;
}

void ForeignFile::storeLabel(const std::string& text, TransferPosition position) {
    if (info_.nameLines == 0 || !info_.namesFromFile) return;
    if (position.column < 0 || position.column >= columnCount_) return;
    if (columnTouched_[static_cast<std::size_t>(position.column)]) return;
    if (!target_->isHeaderPosition(position, info_)) return;
    storedAny_ = true;
    vstring name(text.c_str());
    makeValidName(name);
    if (errorPending()) {
        clearError();
        return;
    }
    target_->bindMemberName(name.text(), position);
}
