// pool_target.cpp - the cell mapping of pool lists for READ and WRITE.
#include "foreign/pool_target.h"

#include "foreign/foreign_file.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/shell_services.h"
#include "core/vstring.h"
#include "platform/worker_pool.h"
#include "workfile/panel_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cstring>

namespace {

int namesFlag(const FileInfo& info) {
    return info.nameLines != 0 && info.isWrite ? 1 : 0;
}

int datesFlag(const FileInfo& info) {
    return info.writeDates && info.isWrite ? 1 : 0;
}

} // namespace

PoolTarget::PoolTarget(PanelList& list, bool isWrite) : list_(list), isWrite_(isWrite) {}

PoolTarget::~PoolTarget() = default;

int PoolTarget::columnCount() const {
    return list_.memberCount();
}

int PoolTarget::rowsPerSeries() const {
    return static_cast<int>(observations_.size()) * list_.crossSectionCount();
}

bool PoolTarget::setSample(const FileInfo& info) {
    byCrossSection_ = info.byCrossSection != 0;
    if (!makeTransferSample(info, sample_, observations_)) return false;
    first_ = std::max(0, sample_->first);
    last_ = sample_->last;
    positionOf_.assign(static_cast<std::size_t>(std::max(last_ + 1, 0)), -1);
    for (std::size_t p = 0; p < observations_.size(); ++p)
        positionOf_[static_cast<std::size_t>(observations_[p])] = static_cast<int>(p);
    return true;
}

void PoolTarget::prepareMembers(FileInfo& info) {
    if (errorPending()) return;
    byCrossSection_ = info.byCrossSection != 0;
    list_.expandPoolList(vstring(info.argumentText.c_str()), !info.isWrite);
    if (pendingErrorCode() == err::IllegalVariableList ||
        pendingErrorCode() == err::IllegalOrReservedName ||
        pendingErrorCode() == err::AlreadyExists)
        addErrorDetailText("in file read or write");
}

bool PoolTarget::checkFileSpec(FileInfo& info, bool withMessages) {
    if (!TransferTarget::checkFileSpec(info, withMessages)) return false;
    const std::vector<std::string> words = blankSeparatedWords(info.argumentText);
    const bool usable = !words.empty() && std::none_of(words.begin(), words.end(), [](const std::string& w) {
                            return isNumberText(w.c_str());
                        });
    if (!usable && withMessages)
        setStatusLineText("Procedure requires a list of ordinary or pool (specified with ?) series");
    return usable;
}

void PoolTarget::applyDefaults(FileInfo& info) {
    if (!info.isSpreadsheet) {
        if (info.ascii.naText.empty()) info.ascii.naText = "NA";
        return;
    }
    if (!info.dataCell.empty()) return;
    // Two header columns (or rows) go before the data when dates are
    // written, and a READ of such a file starts after them.
    if (info.writeDates)
        info.dataCell = info.byObservation ? "C2" : "B3";
    else
        info.dataCell = "B2";
}

// ---- READ ----

void PoolTarget::splitLine(int line, int& crossSection, int& position) const {
    const int n = static_cast<int>(observations_.size());
    const int c = list_.crossSectionCount();
    if (byCrossSection_) {
        crossSection = n > 0 ? line / n : 0;
        position = n > 0 ? line % n : 0;
    } else {
        crossSection = c > 0 ? line % c : 0;
        position = c > 0 ? line / c : 0;
    }
}

int PoolTarget::lineOf(int crossSection, int position) const {
    const int n = static_cast<int>(observations_.size());
    return byCrossSection_ ? position + n * crossSection
                           : position * list_.crossSectionCount() + crossSection;
}

int PoolTarget::samplePosition(int observation) const {
    if (observation < 0 || observation >= static_cast<int>(positionOf_.size())) return -1;
    return positionOf_[static_cast<std::size_t>(observation)];
}

void PoolTarget::fillBeforeRead() {
    rows_ = rowsPerSeries();
    columns_ = columnCount();
    if (!staged_.allocate(columns_, rows_)) raiseErrorIfNone(err::OutOfMemory);
}

void PoolTarget::mapReadPosition(TransferPosition& p) const {
    if (p.row < 0 || p.column < 0) return;
    const int line = p.row;
    int c = 0;
    int position = 0;
    splitLine(line, c, position);
    p.crossSection = c;
    p.row = position < static_cast<int>(observations_.size())
                ? observations_[static_cast<std::size_t>(position)]
                : first_ - 1;
}

bool PoolTarget::isValidPosition(TransferPosition p) const {
    return p.crossSection >= 0 && p.crossSection < list_.crossSectionCount() && p.column >= 0 &&
           p.column < list_.memberCount() && samplePosition(p.row) >= 0;
}

void PoolTarget::storeCell(TransferPosition p, double value) {
    staged_.store(p.column, lineOf(p.crossSection, samplePosition(p.row)), value);
}

void PoolTarget::commitRead() {
    if (errorPending()) return;
    staged_.finish();
    const int n = static_cast<int>(observations_.size());
    // One series per member and cross-section, in the order the values go
    // in; a series named twice (X? and XUS) takes them in that order.
    struct Destination {
        series* member;
        int column;
        int crossSection;
    };
    std::vector<Destination> destinations;
    for (int m = 0; m < columns_; ++m)
        for (int c = 0; c < list_.crossSectionCount(); ++c) {
            series_list* g = list_.group(c);
            auto* member = g != nullptr ? dynamic_cast<series*>(g->memberAt(m)) : nullptr;
            if (member != nullptr) destinations.push_back({member, m, c});
        }
    // By cross-section over a sample that is one run of observations, a
    // cross-section's lines are one run of its series.
    const int first = n > 0 ? observations_.front() : 0;
    const bool oneRun = byCrossSection_ && n > 0 && first >= 0 && observations_.back() - first + 1 == n;
    const auto copy = [&](const Destination& d) {
        const double* column = staged_.columns[static_cast<std::size_t>(d.column)];
        double* values = d.member->elements();
        const int length = d.member->length();
        if (oneRun && first + n <= length) {
            std::memcpy(values + first, column + lineOf(d.crossSection, 0),
                        static_cast<std::size_t>(n) * sizeof(double));
            return;
        }
        for (int p = 0; p < n; ++p) {
            const int obs = observations_[static_cast<std::size_t>(p)];
            if (obs >= 0 && obs < length) values[obs] = column[lineOf(d.crossSection, p)];
        }
    };
    std::vector<series*> distinct;
    for (const Destination& d : destinations)
        distinct.push_back(d.member);
    std::sort(distinct.begin(), distinct.end());
    if (std::adjacent_find(distinct.begin(), distinct.end()) == distinct.end()) {
        // Every series once: the copies are independent.
        platform::parallelFor(destinations.size(), 64, [&](std::size_t begin, std::size_t end) {
            for (std::size_t k = begin; k < end; ++k)
                copy(destinations[k]);
        });
    } else {
        for (const Destination& d : destinations)
            copy(d);
    }
    for (const Destination& d : destinations)
        d.member->markModified();
}

void PoolTarget::abandonRead() {
    list_.dropGroups();
}

// ---- WRITE ----

std::int64_t PoolTarget::cellCountForFile(const FileInfo& info) const {
    return static_cast<std::int64_t>(columnCount() + 2 * datesFlag(info)) *
           (std::int64_t(rowsPerSeries()) + namesFlag(info));
}

TransferPosition PoolTarget::positionOfIndex(std::int64_t k, const FileInfo& info) const {
    const int names = namesFlag(info);
    const int dates = datesFlag(info);
    const std::int64_t m = columnCount();
    const std::int64_t c = list_.crossSectionCount();
    const std::int64_t n = static_cast<std::int64_t>(observations_.size());
    const std::int64_t width = m + 2 * dates;
    TransferPosition p;
    if (width <= 0 || c <= 0) return p;
    std::int64_t member = 0;
    std::int64_t position = 0;
    std::int64_t crossSection = 0;
    if (info.byObservation) {
        if (names) {
            k -= width;
            if (k < 0) {
                // The names row: its members already run from -2 dates.
                p.row = first_ - 1;
                p.column = static_cast<int>(k + m);
                return p;
            }
        }
        const std::int64_t line = k / width;
        member = k % width;
        if (byCrossSection_) {
            position = n > 0 ? line % n : 0;
            crossSection = n > 0 ? k / (n * width) : 0;
        } else {
            position = k / (width * c);
            crossSection = line % c;
        }
    } else {
        const std::int64_t height = n * c + names;
        if (height <= 0) return p;
        member = k / height;
        if (names && k % height == 0) {
            p.row = first_ - 1;
            p.column = static_cast<int>(member - 2 * dates);
            return p;
        }
        if (names) k -= member + 1;
        if (byCrossSection_) {
            position = n > 0 ? k % n : 0;
            crossSection = n > 0 ? (k / n) % c : 0;
        } else {
            position = (k / c) % std::max<std::int64_t>(n, 1);
            crossSection = k % c;
        }
    }
    p.column = static_cast<int>(member - 2 * dates);
    p.crossSection = static_cast<int>(crossSection);
    p.row = position < n ? observations_[static_cast<std::size_t>(position)] : first_ - 1;
    return p;
}

bool PoolTarget::isWriteHeaderPosition(TransferPosition p, const FileInfo& info) const {
    const int names = namesFlag(info);
    const int dates = datesFlag(info);
    if (p.crossSection < 0 || p.crossSection >= list_.crossSectionCount()) return false;
    if (p.row < first_ - names || p.row > last_) return false;
    if (p.row == first_ - 1) return names != 0 && p.column >= -2 * dates && p.column < columnCount();
    return dates != 0 && (p.column == -2 || p.column == -1) && samplePosition(p.row) >= 0;
}

TransferPosition PoolTarget::outputPosition(TransferPosition p, const FileInfo&) const {
    TransferPosition out;
    out.column = p.column;
    if (p.row == first_ - 1 && samplePosition(p.row) < 0) {
        out.row = -1;
        return out;
    }
    out.row = lineOf(p.crossSection, samplePosition(p.row));
    return out;
}

double PoolTarget::cellValue(TransferPosition p) const {
    const double* cell = list_.seriesCell(p.crossSection, p.column, p.row);
    return cell != nullptr ? *cell : NA;
}

void PoolTarget::writeCell(ForeignFile& file, TransferPosition p) {
    file.writeNumber(cellValue(p), outputPosition(p, FileInfo{}));
}

std::string PoolTarget::headerLabel(TransferPosition p, const FileInfo& info, bool& isDate,
                                    int& observation) const {
    isDate = false;
    observation = 0;
    if (p.row == first_ - 1 && samplePosition(p.row) < 0) {
        if (p.column == -2) return byCrossSection_ ? "ID" : "OBS";
        if (p.column == -1) return byCrossSection_ ? "OBS" : "ID";
        return list_.listWord(p.column);
    }
    (void)info;
    const bool identifier = (p.column == -2) == byCrossSection_;
    if (identifier) return list_.crossSectionId(p.crossSection);
    isDate = true;
    observation = p.row;
    return "";
}

void PoolTarget::gatherColumn(int column, int firstRow, int endRow, double* out) const {
    for (int r = firstRow; r < endRow; ++r) {
        int c = 0;
        int position = 0;
        splitLine(r, c, position);
        const double* cell =
            list_.seriesCell(c, column, observations_[static_cast<std::size_t>(position)]);
        *out++ = cell != nullptr ? *cell : NA;
    }
}

int PoolTarget::rowHeaderColumns(const FileInfo& info) const {
    return 2 * datesFlag(info);
}

std::string PoolTarget::rowHeaderText(int row, int h, const FileInfo& info) const {
    const int observation = rowHeaderDateObservation(row, h, info);
    if (observation >= 0) return ForeignFile::dateText(observation);
    int c = 0;
    int position = 0;
    splitLine(row, c, position);
    return list_.crossSectionId(c);
}

int PoolTarget::rowHeaderDateObservation(int row, int h, const FileInfo&) const {
    int c = 0;
    int position = 0;
    splitLine(row, c, position);
    const bool identifier = (h == 0) == byCrossSection_;
    return identifier ? -1 : observations_[static_cast<std::size_t>(position)];
}
