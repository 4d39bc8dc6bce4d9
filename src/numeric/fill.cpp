// fill.cpp - FILL: cells from a list of values, by columns, by rows or packed.
//
// The list is split at every comma (parentheses and quotes do not protect
// one), items are trimmed and cut at 2000 characters, and each is evaluated
// when its cell is reached, so an evaluation error stops the fill with the
// cells before it written. An empty item counts as the end of the list.
// The walk over cells is a small position generator: by columns it runs
// through storage order; by rows it steps one column right (position +
// rows) and, past the last column, moves to the first column of the next
// row.
#include "numeric/fill.h"

#include "core/pending_error.h"
#include "core/engine_services.h"
#include "numeric/matrix.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t MaxItemLength = 2000;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> splitAtCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ',') {
            parts.push_back(trim(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    return parts;
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The first option that begins with the letter; false when none.
bool findOption(char letter, const vstring& options, std::string_view& found) {
    for (std::string_view option : splitAtCommas(options.text())) {
        if (!option.empty() && upper(option.front()) == upper(letter)) {
            found = option;
            return true;
        }
    }
    return false;
}

struct FillPlan {
    bool loop = false;
    bool byRows = false;
    std::int64_t start = 0; // the first position, counted from 0
};

// Reads the options; false with the error pending.
bool readOptions(const vstring& options, bool packed, std::int64_t cellCount, FillPlan& plan) {
    plan.loop = hasFillOption('L', options) != 0;
    if (hasFillOption('B', options)) {
        if (packed) {
            raiseError(err::FillOptionNotAvailable);
            return false;
        }
        const vstring order = fillOptionValue('B', options);
        const char first = upper(order.text()[0]);
        if (first == 'R') {
            plan.byRows = true;
        } else if (first != 'C' && first != '\0') {
            raiseError(err::FillOptionNotAvailable);
            return false;
        }
    }
    if (hasFillOption('S', options)) {
        raiseError(err::FillOptionNotAvailable);
        return false;
    }
    if (hasFillOption('O', options)) {
        const vstring value = fillOptionValue('O', options);
        std::string_view s(value.text());
        bool negative = false;
        if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
            negative = s.front() == '-';
            s.remove_prefix(1);
        }
        if (s.empty()) {
            raiseError(err::InvalidStartingObservation);
            return false;
        }
        std::int64_t n = 0;
        for (char c : s) {
            if (c < '0' || c > '9') {
                raiseError(err::InvalidStartingObservation);
                return false;
            }
            if (n <= cellCount) n = n * 10 + (c - '0'); // beyond the count is all one
        }
        if (negative) n = -n;
        if (n < 1 || n - 1 >= cellCount) {
            raiseError(err::InvalidCoefficientOrMatrixIndex);
            return false;
        }
        plan.start = n - 1;
    }
    return true;
}

// The cells of the target in fill order.
class PositionWalk {
  public:
    PositionWalk(std::int64_t cellCount, std::int64_t rows, bool byRows, std::int64_t start)
        : count_(cellCount), rows_(rows), byRows_(byRows) {
        position_ = byRows ? start * rows : start;
        done_ = position_ >= count_;
    }
    bool done() const { return done_; }
    std::int64_t position() const { return position_; }
    void advance() {
        if (!byRows_) {
            done_ = ++position_ >= count_;
            return;
        }
        position_ += rows_;
        if (position_ < count_) return;
        position_ = position_ % rows_ + 1;
        done_ = position_ >= rows_;
    }

  private:
    std::int64_t count_;
    std::int64_t rows_;
    bool byRows_;
    std::int64_t position_ = 0;
    bool done_ = false;
};

int fillCells(BaseMatrix& target, const vstring& text, const vstring& options, bool packed) {
    if (errorPending()) return 0;
    const std::int64_t cellCount = target.cellCount();
    FillPlan plan;
    if (!readOptions(options, packed, cellCount, plan)) return 0;
    FillItems items(text, plan.loop);
    if (errorPending()) return 0;
    double* cells = target.cells();
    PositionWalk walk(cellCount, target.rowCount(), plan.byRows, plan.start);
    double value;
    while (!walk.done() && items.next(value)) {
        cells[walk.position()] = value;
        walk.advance();
    }
    items.finish();
    target.markModified();
    return errorPending() ? 0 : 1;
}

} // namespace

int hasFillOption(char letter, const vstring& options) {
    std::string_view found;
    return findOption(letter, options, found) ? 1 : 0;
}

// The trimmed text after the first "=" of that option; "" when none.
vstring fillOptionValue(char letter, const vstring& options) {
    std::string_view found;
    if (!findOption(letter, options, found)) return vstring();
    const std::size_t eq = found.find('=');
    if (eq == std::string_view::npos) return vstring();
    const std::string_view value = trim(found.substr(eq + 1));
    return vstring(value.data(), static_cast<int>(value.size()));
}

FillItems::FillItems(const vstring& text, bool loop) : loop_(loop) {
    if (errorPending()) return;
    if (trim(text.text()).empty()) {
        raiseError(err::FillItemCount);
        return;
    }
    for (std::string_view item : splitAtCommas(text.text()))
        items_.emplace_back(item.substr(0, MaxItemLength));
}

bool FillItems::next(double& value) {
    if (errorPending() || items_.empty()) return false;
    if (next_ >= items_.size() || items_[next_].empty()) {
        // The end of the list: done, or from the top again.
        if (!loop_ || next_ == 0 || items_[0].empty()) return false;
        next_ = 0;
    }
    const char* item = items_[next_++].c_str();
    if (expressionServices().evalScalar == nullptr) {
        raiseError(err::NotYetImplemented);
        return false;
    }
    value = expressionServices().evalScalar(item);
    return !errorPending();
}

void FillItems::finish() {
    if (!loop_ && !errorPending() && next_ < items_.size() && !items_[next_].empty())
        raiseError(err::FillItemCount);
}

int fillFromText(Matrix& target, const vstring& text, const vstring& options) {
    return fillCells(target, text, options, false);
}

int fillFromText(TriangularMatrix& target, const vstring& text, const vstring& options) {
    return fillCells(target, text, options, true);
}
