// transfer_target.cpp - the cell mapping of matrices, symmetric matrices and groups.
//
// Matrices stage a copy of their cells, row after row; groups stage one
// vector per member over the positions of the transfer's sample. Both copy
// the staging into the object only in `commitRead`, so a failed read
// changes nothing that existed before it.
#include "foreign/transfer_target.h"

#include "foreign/foreign_file.h"

#include "core/dates.h"
#include "core/error_codes.h"
#include "core/na.h"
#include "core/object.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/shell_services.h"
#include "core/vstring.h"
#include "numeric/matrix.h"
#include "platform/vmem.h"
#include "platform/worker_pool.h"
#include "workfile/panel_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

void statusMessage(bool withMessages, const char* text) {
    if (withMessages) setStatusLineText(text);
}

// Staged columns of at least this size are blocks of their own.
constexpr std::size_t LargeColumnBytes = std::size_t{1} << 20;

// Observations copied by one chunk of a commit.
constexpr std::size_t CommitGrain = std::size_t{1} << 16;

bool sameCell(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

// ---------------------------------------------------------------------------
// Staged columns

void StagedColumns::Release::operator()(double* cells) const {
    if (blockBytes > 0)
        platform::releaseLargeBlock(cells, blockBytes);
    else
        delete[] cells;
}

bool StagedColumns::allocate(int columnCount, int rowCount) {
    storage.clear();
    columns.clear();
    filled.assign(static_cast<std::size_t>(std::max(columnCount, 0)), 0);
    rows = std::max(rowCount, 0);
    const std::size_t bytes = (static_cast<std::size_t>(rows) + 1) * sizeof(double);
    try {
        for (int c = 0; c < columnCount; ++c) {
            // Left unset: `store` and `finish` write every cell once.
            if (bytes >= LargeColumnBytes) {
                auto* cells = static_cast<double*>(platform::mapLargeBlock(bytes));
                if (cells == nullptr) {
                    storage.clear();
                    columns.clear();
                    return false;
                }
                storage.emplace_back(cells, Release{bytes});
            } else {
                storage.emplace_back(new double[static_cast<std::size_t>(rows) + 1], Release{});
            }
            columns.push_back(storage.back().get());
        }
    } catch (const std::bad_alloc&) {
        storage.clear();
        columns.clear();
        return false;
    }
    return true;
}

void StagedColumns::finish() {
    for (std::size_t c = 0; c < columns.size(); ++c) {
        for (int r = filled[c]; r < rows; ++r)
            columns[c][r] = NA;
        filled[c] = rows;
    }
}

// ---------------------------------------------------------------------------
// The base: numeric matrices' behaviour

bool TransferTarget::checkFileSpec(FileInfo& info, bool withMessages) {
    if (!info.isSpreadsheet) {
        if (info.ascii.naText.empty()) {
            statusMessage(withMessages, "Procedure requires a missing value identifier");
            return false;
        }
        return true;
    }
    if (info.dataCell.empty()) {
        statusMessage(withMessages, "Procedure requires a starting cell");
        return false;
    }
    if (!isCellReference(info.dataCell)) {
        statusMessage(withMessages, "Invalid upper-left data cell");
        info.dataCell.clear();
        applyDefaults(info);
        return false;
    }
    return true;
}

void TransferTarget::applyDefaults(FileInfo& info) {
    if (info.isSpreadsheet && info.dataCell.empty()) info.dataCell = "B2";
    if (!info.isSpreadsheet && info.ascii.naText.empty()) info.ascii.naText = "NA";
}

bool TransferTarget::isValidPosition(TransferPosition p) const {
    return p.row >= 0 && p.row < rows_ && p.column >= 0 && p.column < columns_;
}

bool TransferTarget::storeIfValid(TransferPosition& position, double value) {
    mapReadPosition(position);
    if (!isValidPosition(position)) return false;
    storeCell(position, value);
    return true;
}

bool TransferTarget::isHeaderPosition(TransferPosition, const FileInfo&) const {
    return false;
}

void TransferTarget::bindMemberName(const std::string&, TransferPosition) {}

std::int64_t TransferTarget::cellCountForFile(const FileInfo&) const {
    return static_cast<std::int64_t>(rows_) * columns_;
}

TransferPosition TransferTarget::positionOfIndex(std::int64_t k, const FileInfo& info) const {
    TransferPosition p;
    if (info.byObservation) {
        if (columns_ <= 0) return p;
        p.row = static_cast<int>(k / columns_);
        p.column = static_cast<int>(k % columns_);
    } else {
        if (rows_ <= 0) return p;
        p.row = static_cast<int>(k % rows_);
        p.column = static_cast<int>(k / rows_);
    }
    return p;
}

bool TransferTarget::isWriteHeaderPosition(TransferPosition, const FileInfo&) const {
    return false;
}

std::string TransferTarget::rowHeaderText(int row, int, const FileInfo& info) const {
    bool isDate = false;
    int observation = 0;
    const std::string label = headerLabel(TransferPosition{row, -1}, info, isDate, observation);
    return isDate ? ForeignFile::dateText(observation) : label;
}

int TransferTarget::rowHeaderDateObservation(int row, int, const FileInfo& info) const {
    bool isDate = false;
    int observation = 0;
    (void)headerLabel(TransferPosition{row, -1}, info, isDate, observation);
    return isDate ? observation : -1;
}

std::string TransferTarget::headerLabel(TransferPosition, const FileInfo&, bool& isDate,
                                        int& observation) const {
    isDate = false;
    observation = 0;
    return "";
}

// ---------------------------------------------------------------------------
// Matrices

MatrixTarget::MatrixTarget(nvMatrix& matrix) : matrix_(matrix) {
    rows_ = std::max(0, matrix.rowCount());
    columns_ = std::max(0, matrix.columnCount());
}

void MatrixTarget::fillBeforeRead() {
    try {
        staged_.assign(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_), NA);
    } catch (const std::bad_alloc&) {
        raiseErrorIfNone(err::OutOfMemory);
    }
}

void MatrixTarget::storeCell(TransferPosition p, double value) {
    staged_[static_cast<std::size_t>(p.row) * static_cast<std::size_t>(columns_) +
            static_cast<std::size_t>(p.column)] = value;
}

void MatrixTarget::commitRead() {
    if (errorPending()) return;
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c)
            if (double* cell = matrix_.cellAddress(c, r))
                *cell = staged_[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) +
                                static_cast<std::size_t>(c)];
}

double MatrixTarget::cellValue(TransferPosition p) const {
    const double* cell = matrix_.cellAddress(p.column, p.row);
    return cell != nullptr ? *cell : NA;
}

namespace {

// The matrix's side of a WRITE: the value it passes goes to the file at the
// same position.
class FileCellWriter : public ReadWriteRequest {
  public:
    explicit FileCellWriter(ForeignFile& file) : file_(file) {}
    void writeNumber(double value, CellPosition position) override {
        file_.writeNumber(value, TransferPosition{position.row, position.column});
    }

  private:
    ForeignFile& file_;
};

} // namespace

void MatrixTarget::writeCell(ForeignFile& file, TransferPosition p) {
    FileCellWriter writer(file);
    matrix_.writeCell(writer, CellPosition{p.row, p.column});
}

void SymmetricTarget::commitRead() {
    if (errorPending()) return;
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < r; ++c) {
            const std::size_t below = static_cast<std::size_t>(r) * columns_ + c;
            const std::size_t above = static_cast<std::size_t>(c) * columns_ + r;
            if (!sameCell(staged_[below], staged_[above])) {
                raiseError(err::TriangularOrAsymmetric);
                return;
            }
        }
    MatrixTarget::commitRead();
}

// ---------------------------------------------------------------------------
// StagedTarget

bool StagedTarget::storeIfValid(TransferPosition& p, double value) {
    // File positions need no mapping: they address the staging directly.
    if (p.row < 0 || p.row >= rows_ || p.column < 0 || p.column >= columns_) return false;
    staged_.store(p.column, p.row, value);
    return true;
}

StagedColumns* StagedTarget::directColumns() {
    return staged_.columns.size() == static_cast<std::size_t>(columns_) ? &staged_ : nullptr;
}

// ---------------------------------------------------------------------------
// Groups

GroupTarget::GroupTarget(series_list& group, bool isWrite) : group_(group), isWrite_(isWrite) {}

GroupTarget::~GroupTarget() = default;

int GroupTarget::columnCount() const {
    return group_.count();
}

int GroupTarget::rowsPerSeries() const {
    return static_cast<int>(observations_.size());
}

void GroupTarget::refreshShape() {
    rows_ = static_cast<int>(observations_.size());
    columns_ = group_.count();
}

bool makeTransferSample(const FileInfo& info, std::unique_ptr<sample>& made,
                        std::vector<int>& observations) {
    if (errorPending()) return false;
    workfile* wf = currentWorkfile();
    if (wf == nullptr || wf->currentSample() == nullptr) {
        raiseErrorIfNone(err::NoWorkfile);
        return false;
    }
    made = std::make_unique<sample>(*wf->currentSample());
    if (!info.sampleText.empty() && !made->setFromText(vstring(info.sampleText.c_str()), 0))
        return false;
    // Counted first, then written: a sample of a million observations is
    // one pass over its flags each time, without a growing vector.
    observations.clear();
    const int from = std::max(0, made->first);
    const int to = std::min(made->last, made->obsCount - 1);
    const std::int16_t* flags = made->flags();
    if (flags == nullptr || to < from) return !errorPending();
    std::size_t included = 0;
    for (int obs = from; obs <= to; ++obs)
        included += flags[obs] != 0 ? 1 : 0;
    // One spare cell: each observation is written, and kept by stepping on.
    observations.resize(included + 1);
    int* out = observations.data();
    for (int obs = from; obs <= to; ++obs) {
        *out = obs;
        out += flags[obs] != 0 ? 1 : 0;
    }
    observations.pop_back();
    return !errorPending();
}

bool GroupTarget::setSample(const FileInfo& info) {
    if (!makeTransferSample(info, sample_, observations_)) return false;
    refreshShape();
    return true;
}

void GroupTarget::prepareMembers(FileInfo& info) {
    if (errorPending()) return;
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    std::string text = info.argumentText;
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const vstring upperText(text.c_str());
    argumentIsInteger_ = isIntegerText(upperText.text());
    if (trimString(upperText).empty()) {
        const vstring names(wf->objects() != nullptr ? wf->objects()->namesText(true, false)
                                                     : vstring());
        group_.addNames(names, 0, 0, 0, 0, 0);
    } else if (!info.isWrite && argumentIsInteger_) {
        info.namesFromFile = 1;
        const long n = upperText.toLong();
        if (n > 0 && n <= 100000)
            group_.addEmptySeries(static_cast<int>(n));
        else if (n > 100000)
            raiseError(err::IllegalVariableList);
    } else {
        // Words that name nothing yet become series made by this read.
        int position = 0;
        for (;;) {
            vstring word = member_list_detail::nextListWord(upperText, position);
            if (errorPending() || word.empty()) break;
            if (!info.isWrite && wf->findObject(word.text(), 0, false) == nullptr)
                madeNames_.emplace_back(word.text());
        }
        clearError();
        group_.addNames(upperText, info.isWrite ? 0 : 1, 0, 0, 0, 0);
    }
    if (pendingErrorCode() == err::IllegalOrReservedName)
        addErrorDetailText("in file read or write");
    if (errorPending()) return;
    for (int i = 0; i < group_.count(); ++i) {
        const vstring name = group_.memberName(i);
        if (std::strcmp(name.text(), "C") == 0) {
            raiseError(err::CannotOverwriteC);
            return;
        }
        if (group_.memberLag(i) != 0) {
            raiseErrorTexts(
                err::LagsAndLeadsNotAllowed, "",
                (std::string("in file reading or writing for series ") + name.text()).c_str());
            return;
        }
    }
    if (group_.count() == 0) {
        raiseErrorTexts(err::IllegalVariableList, "", "in file read or write");
        return;
    }
    refreshShape();
}

bool GroupTarget::checkFileSpec(FileInfo& info, bool withMessages) {
    if (!TransferTarget::checkFileSpec(info, withMessages)) return false;
    std::string trimmedArgument = info.argumentText;
    while (!trimmedArgument.empty() && static_cast<unsigned char>(trimmedArgument.back()) <= 32)
        trimmedArgument.pop_back();
    if (trimmedArgument.empty()) {
        statusMessage(withMessages, "Procedure requires a list of series or a number");
        return false;
    }
    if (info.isWrite && isNumberText(trimmedArgument.c_str())) {
        statusMessage(withMessages, "Procedure requires explicit series names");
        return false;
    }
    return true;
}

void GroupTarget::fillBeforeRead() {
    refreshShape();
    if (!staged_.allocate(columns_, rows_)) raiseErrorIfNone(err::OutOfMemory);
}

void GroupTarget::storeCell(TransferPosition p, double value) {
    staged_.store(p.column, p.row, value);
}

void GroupTarget::stageInPlace() {
    const std::size_t n = observations_.size();
    if (n == 0 || directColumns() == nullptr) return;
    // The sample's observations must be one run for a column to be one.
    const int first = observations_.front();
    if (observations_.back() - first + 1 != static_cast<int>(n)) return;
    for (int m = 0; m < columns_ && m < group_.count(); ++m) {
        auto* member = dynamic_cast<series*>(group_.memberAt(m));
        if (member == nullptr || member->elements() == nullptr ||
            member->length() < first + static_cast<int>(n) ||
            staged_.filled[static_cast<std::size_t>(m)] != 0)
            continue;
        const char* name = member->nameText();
        const bool made = name[0] == '\0' ? argumentIsInteger_
                                          : std::find(madeNames_.begin(), madeNames_.end(), name) !=
                                                madeNames_.end();
        if (!made) continue;
        bool shared = false;
        for (int j = 0; j < group_.count() && !shared; ++j)
            shared = j != m && group_.memberAt(j) == member;
        if (shared) continue;
        staged_.storage[static_cast<std::size_t>(m)].reset();
        staged_.columns[static_cast<std::size_t>(m)] = member->elements() + first;
    }
}

bool GroupTarget::isHeaderPosition(TransferPosition p, const FileInfo& info) const {
    return p.row == -info.nameLines && p.column >= 0 && p.column < columns_;
}

void GroupTarget::bindMemberName(const std::string& text, TransferPosition p) {
    if (errorPending() || p.column < 0 || p.column >= group_.count()) return;
    workfile* wf = currentWorkfile();
    if (wf == nullptr) return;
    std::string name = text;
    std::size_t b = 0;
    while (b < name.size() && static_cast<unsigned char>(name[b]) <= 32)
        ++b;
    name.erase(0, b);
    while (!name.empty() && static_cast<unsigned char>(name.back()) <= 32)
        name.pop_back();
    if (name.size() > 24) name.resize(24);
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    nobject* member = group_.memberAt(p.column);
    if (member == nullptr) return;
    nobject* existing = wf->findObject(name.c_str(), TypeSeries, false);
    if (errorPending()) clearError();
    if (existing == member) return;
    if (existing != nullptr) {
        // The existing series takes the member's place; the staged column
        // (NA so far, nothing was stored into it) replaces its values over
        // the sample when the read succeeds.
        group_.replaceMember(member, existing, 0, 0);
        group_.setMemberLabel(p.column, vstring(name.c_str()));
        return;
    }
    const vstring newName(name.c_str());
    if (!member->rename(newName, 1, 1) || errorPending()) {
        const int code = pendingErrorCode();
        if (code == err::IllegalOrReservedName || code == err::AlreadyExists || code == 0) {
            clearError();
            setStatusLineText(
                ("The name " + name + " is invalid or object already exists.  Read continuing.")
                    .c_str());
        }
        return;
    }
    group_.setMemberLabel(p.column, newName);
    madeNames_.push_back(name);
}

void GroupTarget::commitRead() {
    if (errorPending()) return;
    staged_.finish();
    for (int m = 0; m < columns_ && m < group_.count(); ++m) {
        auto* member = dynamic_cast<series*>(group_.memberAt(m));
        if (member == nullptr) continue;
        double* values = member->elements();
        const int length = member->length();
        const double* column = staged_.columns[static_cast<std::size_t>(m)];
        // A column staged in place holds the values already.
        const bool inPlace = !observations_.empty() && column == values + observations_.front();
        // A sample that is one run of observations within the series is
        // one run of its values.
        const int first = observations_.empty() ? 0 : observations_.front();
        const bool oneRun = !observations_.empty() && first >= 0 &&
                            observations_.back() - first + 1 == static_cast<int>(observations_.size()) &&
                            observations_.back() < length;
        if (!inPlace)
            platform::parallelFor(observations_.size(), CommitGrain,
                                  [&](std::size_t begin, std::size_t end) {
                                      if (oneRun) {
                                          std::memcpy(values + first + begin, column + begin,
                                                      (end - begin) * sizeof(double));
                                          return;
                                      }
                                      for (std::size_t k = begin; k < end; ++k) {
                                          const int obs = observations_[k];
                                          if (obs >= 0 && obs < length) values[obs] = column[k];
                                      }
                                  });
        member->markModified();
    }
}

void GroupTarget::abandonRead() {
    group_.clear();
    deleteMadeSeries(madeNames_);
}

void GroupTarget::nameReadMembers() {
    if (errorPending()) return;
    workfile* wf = currentWorkfile();
    if (wf == nullptr) return;
    int counter = 1;
    for (int i = 0; i < group_.count() && !errorPending(); ++i, ++counter) {
        nobject* member = group_.memberAt(i);
        if (member == nullptr || member->nameText()[0] != '\0') continue;
        vstring base("SER");
        vstring name(wf->newUniqueName(base, &counter));
        if (member->rename(name, 1, 1)) group_.setMemberLabel(i, name);
    }
    group_.markMembersModified();
}

void GroupTarget::dropIfAllNA() {
    if (errorPending()) return;
    for (int i = 0; i < group_.count(); ++i) {
        auto* member = dynamic_cast<series*>(group_.memberAt(i));
        if (member == nullptr) return;
        const double* values = member->elements();
        for (int t = 0; t < member->length(); ++t)
            if (!std::isnan(values[t])) return;
    }
    // The members are series this read made and owns: they go with the list.
    std::vector<std::string> named;
    for (int i = 0; i < group_.count(); ++i)
        if (group_.memberAt(i)->nameText()[0] != '\0')
            named.emplace_back(group_.memberAt(i)->nameText());
    group_.clear();
    if (workfile* wf = currentWorkfile())
        for (const std::string& name : named)
            wf->deleteObject(name.c_str(), TypeSeries, false);
}

// Cells of a written group: (members + dates) x (observations + names).
std::int64_t GroupTarget::cellCountForFile(const FileInfo& info) const {
    const int names = info.nameLines != 0 && info.isWrite ? 1 : 0;
    const int dates = info.writeDates && info.isWrite ? 1 : 0;
    return static_cast<std::int64_t>(columns_ + dates) * (rows_ + names);
}

TransferPosition GroupTarget::positionOfIndex(std::int64_t k, const FileInfo& info) const {
    const int names = info.nameLines != 0 && info.isWrite ? 1 : 0;
    const int dates = info.writeDates && info.isWrite ? 1 : 0;
    std::int64_t line = 0;
    std::int64_t column = 0;
    if (info.byObservation) {
        const int width = columns_ + dates;
        if (width <= 0) return {};
        line = k / width;
        column = k % width;
    } else {
        const int height = rows_ + names;
        if (height <= 0) return {};
        line = k % height;
        column = k / height;
    }
    TransferPosition p;
    p.row = static_cast<int>(line - names);
    p.column = static_cast<int>(column - dates);
    return p;
}

bool GroupTarget::isWriteHeaderPosition(TransferPosition p, const FileInfo& info) const {
    const int names = info.nameLines != 0 && info.isWrite ? 1 : 0;
    const int dates = info.writeDates && info.isWrite ? 1 : 0;
    if (p.row == -1) return names != 0 && p.column >= -dates && p.column < columns_;
    return dates != 0 && p.column == -1 && p.row >= 0 && p.row < rows_;
}

double GroupTarget::cellValue(TransferPosition p) const {
    const int obs = observations_[static_cast<std::size_t>(p.row)];
    const double* cell = group_.cellAddress(p.column, obs);
    return cell != nullptr ? *cell : NA;
}

void GroupTarget::gatherColumn(int column, int firstRow, int endRow, double* out) const {
    // As cellValue: the member's cell at the observation and the member's lag.
    const auto* member = dynamic_cast<const BaseMatrix*>(group_.memberAt(column));
    const double* cells = member != nullptr ? member->cells() : nullptr;
    const std::int64_t n = cells != nullptr ? member->cellCount() : 0;
    const std::int64_t lag = group_.memberLag(column);
    for (int r = firstRow; r < endRow; ++r) {
        const std::int64_t at = observations_[static_cast<std::size_t>(r)] + lag;
        *out++ = at >= 0 && at < n ? cells[at] : NA;
    }
}

std::string GroupTarget::headerLabel(TransferPosition p, const FileInfo& info, bool& isDate,
                                     int& observation) const {
    isDate = false;
    observation = 0;
    if (p.row == -1) {
        if (info.nameLines == 0 || !info.isWrite) return "";
        if (p.column == -1) return "OBS";
        return group_.memberName(p.column).text();
    }
    isDate = true;
    observation = observations_[static_cast<std::size_t>(p.row)];
    return "";
}

// ---------------------------------------------------------------------------

std::unique_ptr<TransferTarget> makeTransferTarget(nvMatrix& object, bool isWrite) {
    switch (object.typeCode()) {
    case TypeGroup:
        if (auto* group = dynamic_cast<series_list*>(&object))
            return std::make_unique<GroupTarget>(*group, isWrite);
        return nullptr;
    case TypeSym:
        return std::make_unique<SymmetricTarget>(object);
    case TypeMatrix:
    case TypeVector:
    case TypeCoef:
        return std::make_unique<MatrixTarget>(object);
    default:
        return nullptr;
    }
}

void TransferTarget::writeCell(ForeignFile& file, TransferPosition position) {
    file.writeNumber(cellValue(position), position);
}
