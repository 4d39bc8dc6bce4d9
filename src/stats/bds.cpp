// bds.cpp - the BDS independence test: options and dialog, epsilon, the correlation-integral
// counts, the statistics, the bootstrap and the output table.
//
// Counting walks the values in sorted order with two forward-only pointers
// and keeps a running bit set of the observations within epsilon of the
// current value; the row of observation s (bit b: observation s + 1 + b
// within epsilon of x(s)) is cut out of that set when the walk reaches s.
// Rows are built a block at a time into a ring that keeps the M - 1 rows
// before the block, so the ANDs of rows s, s-1, ..., s-m+1 (the m-histories
// starting at s-m+1 against every later one) need no other rows. The full
// method holds every row in one block; the rolling method holds a block of
// bounded size (at least 1,024 rows, so the walks stay a small share of the
// work), shows its progress and stops on a user break. Both the building of
// a block's rows and its ANDs run on the worker threads; the counts are
// whole numbers, the same on any number of threads.
#include "stats/bds.h"
#include "stats/series_sample.h"

#include "core/na.h"
#include "core/number_format.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "expr/scalar_expression.h"
#include "numeric/distributions.h"
#include "numeric/matrix.h"
#include "numeric/sort_index.h"
#include "platform/worker_pool.h"
#include "stats/option_text.h"
#include "stats/view_object.h"
#include "table/dense_table.h"
#include "table/table_cells.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/view_builders.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <numeric>
#include <string>

namespace {

BDSOptions sharedRecord;
constexpr std::int64_t ViewMemoryLimit = 8388608;

bool halfSecondPassed(std::clock_t& last) {
    const std::clock_t now = std::clock();
    if (now - last < CLOCKS_PER_SEC / 2) return false;
    last = now;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Options and dialog

BDSDialog::BDSDialog(BDSOptions& record)
    : RecordResourceDialog(ui::CommandWindowRef, "BDSSpec", "BDS Test Statistic", record) {}

int BDSDialog::execute() {
    const int answer = ResourceDialog::execute();
    record_.epsilonValue[BdsTextSize - 1] = '\0';
    record_.maxDimension[BdsTextSize - 1] = '\0';
    record_.repetitions[BdsTextSize - 1] = '\0';
    return answer;
}

void initBDSOptions(BDSOptions& r, int n, const vstring* options) {
    r = BDSOptions();
    r.pairsFraction = 1;
    std::strcpy(r.epsilonValue, ".7");
    std::strcpy(r.maxDimension, "6");
    const char* reps = n < 100 ? "10000" : n < 200 ? "5000" : n < 500 ? "2500" : n < 1000 ? "1000" : "";
    std::strcpy(r.repetitions, reps);
    if (options == nullptr || errorPending()) return;
    const std::string method = blankTrimmed(getOptionValue('M', options).text());
    if (!method.empty()) {
        const char c = method[0];
        if (c == 'P' || c == 'S' || c == 'R' || c == 'V') {
            r.pairsFraction = c == 'P';
            r.standardDeviations = c == 'S';
            r.rangeFraction = c == 'R';
            r.fixedValue = c == 'V';
        }
    }
    const std::string e = blankTrimmed(getOptionValue('E', options).text());
    if (!e.empty() && !storeOptionText(r.epsilonValue, BdsTextSize, e, "E")) return;
    const std::string d = blankTrimmed(getOptionValue('D', options).text());
    if (!d.empty() && !storeOptionText(r.maxDimension, BdsTextSize, d, "D")) return;
    if (hasOptionWord("B", options)) {
        r.bootstrap = 1;
    } else {
        for (int i = 0; i < MaxOptions; ++i) {
            const std::string o(options[i].text());
            if (o.empty() || o[0] != 'B' || o.find('=') == std::string::npos) continue;
            r.bootstrap = 1;
            const std::string b = blankTrimmed(o.substr(o.find('=') + 1));
            if (!b.empty()) storeOptionText(r.repetitions, BdsTextSize, b, "B");
            break;
        }
    }
}

void readBDSOptions(const BDSOptions& r, int& method, double& epsilon, int& maxDimension,
                    int& repetitions) {
    method = r.pairsFraction != 0        ? BdsMethod::PairsFraction
             : r.standardDeviations != 0 ? BdsMethod::StandardDeviations
             : r.rangeFraction != 0      ? BdsMethod::RangeFraction
                                         : BdsMethod::FixedValue;
    epsilon = NA;
    maxDimension = 0;
    repetitions = 0;
    epsilon = evalScalarExpression(upperCased(r.epsilonValue).c_str());
    if (errorPending()) return;
    maxDimension = evalIntegerExpression(vstring(upperCased(r.maxDimension).c_str()));
    if (errorPending()) return;
    if (r.bootstrap != 0)
        repetitions = evalIntegerExpression(vstring(upperCased(r.repetitions).c_str()));
}

// ---------------------------------------------------------------------------
// Epsilon

namespace {

// Pairs within e on the sorted values, with the gaps u (smallest distance
// to the first value beyond e) and d (largest distance to the last value
// within e).
std::int64_t pairsWithin(const std::vector<double>& s, double e, double& u, double& d) {
    const int n = static_cast<int>(s.size());
    u = s[n - 1] - s[0];
    d = 0;
    std::int64_t sum = 0;
    int p = 0;
    for (int j = 0; j < n; ++j) {
        if (p < j + 1) p = j + 1;
        while (p < n && s[p] - s[j] <= e) ++p;
        sum += p - j;
        if (p < n) {
            const double beyond = s[p] - s[j];
            if (beyond < u)
                u = beyond;
            else if (s[p - 1] - s[j] > d)
                d = s[p - 1] - s[j];
        }
    }
    return sum - n;
}

} // namespace

double epsilonForPairFraction(const double* x, const int* sorted, int n, double f, double t,
                              double* achieved) {
    if (n < 2) {
        if (achieved != nullptr) *achieved = NA;
        return 0;
    }
    std::vector<double> s(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) s[i] = x[sorted[i]];
    const double total = double(n) * double(n - 1) / 2;
    const double range = s[n - 1] - s[0];
    const double g = std::floor(total * f);
    auto finish = [&](double e, double count) {
        if (achieved != nullptr) *achieved = count / total;
        return e;
    };
    if (g <= 0) {
        double u = 0, d = 0;
        return finish(0, double(pairsWithin(s, 0, u, d)));
    }
    if (g >= total) return finish(range, total);
    const double low = std::floor(total * (f - t)), high = std::floor(total * (f + t));
    double lowE = 0, lowC = 0, upE = range, upC = total;
    double e = range / 2;
    // The brackets close in at every step; the cap guards against a
    // rounding cycle.
    for (int step = 0; step < 1000; ++step) {
        double u = 0, d = 0;
        const double c = double(pairsWithin(s, e, u, d));
        if (c >= low && c <= high) return finish(e, c);
        if (c < low) {
            lowE = e;
            lowC = c;
            double next = e + (upE - e) * (g - c) / (upC - c);
            if (next < u) next = u;
            if (next >= upE) {
                if (upC != total && std::fabs(upC / total - f) <= std::fabs(c / total - f))
                    return finish(upE, upC);
                return finish(e, c);
            }
            e = next;
        } else {
            upE = e;
            upC = c;
            double next = lowE + (e - lowE) * (g - lowC) / (c - lowC);
            if (next > d) next = d;
            if (next <= lowE) {
                if (lowC != 0 && std::fabs(lowC / total - f) <= std::fabs(c / total - f))
                    return finish(lowE, lowC);
                return finish(e, c);
            }
            e = next;
        }
    }
    double u = 0, d = 0;
    return finish(e, double(pairsWithin(s, e, u, d)));
}

double bdsEpsilon(const double* x, const int* sorted, int n, int method, double v) {
    if (n <= 0) return NA;
    switch (method) {
    case BdsMethod::FixedValue:
        return v;
    case BdsMethod::StandardDeviations: {
        double sum = 0;
        for (int i = 0; i < n; ++i) sum += x[i];
        const double mean = sum / n;
        double q = 0;
        for (int i = 0; i < n; ++i) q += (x[i] - mean) * (x[i] - mean);
        return v * std::sqrt(q / n);
    }
    case BdsMethod::RangeFraction:
        return v * (x[sorted[n - 1]] - x[sorted[0]]);
    default:
        return epsilonForPairFraction(x, sorted, n, v, 0.005, nullptr);
    }
}

// ---------------------------------------------------------------------------
// Counting

void copyBits(std::uint64_t* destination, const std::uint64_t* source, std::int64_t first,
              std::int64_t count) {
    if (count <= 0) return;
    const std::int64_t words = (count + 63) / 64;
    const std::int64_t w0 = first / 64;
    const int shift = static_cast<int>(first % 64);
    if (shift == 0) {
        std::memcpy(destination, source + w0, std::size_t(words) * sizeof(std::uint64_t));
    } else {
        const std::int64_t lastSource = (first + count - 1) / 64;
        for (std::int64_t k = 0; k < words; ++k) {
            std::uint64_t w = source[w0 + k] >> shift;
            if (w0 + k + 1 <= lastSource) w |= source[w0 + k + 1] << (64 - shift);
            destination[k] = w;
        }
    }
    const int tail = static_cast<int>(count % 64);
    if (tail != 0) destination[words - 1] &= (std::uint64_t(1) << tail) - 1;
}

namespace {

// Rows held at once by the rolling method at the least: each block of rows
// costs one walk over the sorted values besides the rows themselves, so a
// block of this many rows keeps the walks a small share of the work.
constexpr std::int64_t RollingBlockFloor = 1024;
// The walk over the sorted values is cut into this many pieces, each
// started from a running set kept for its first position, so the rows of
// a block are built by several threads at once.
constexpr int WalkPieces = 16;
// Rows of a block per piece of the ANDs given to one thread.
constexpr std::size_t AndGrain = 32;

// The counting over a ring of row slots; rows are built in blocks by one
// walk over the sorted values each.
class BdsCounter {
  public:
    BdsCounter(const double* x, const int* sorted, int n, int m, double eps)
        : x_(x), sorted_(sorted), n_(n), m_(m), eps_(eps), words_((std::int64_t(n) + 63) / 64 + 1) {}

    // Capacity: the rows held at once (at least M).
    bool run(std::int64_t capacity, bool rolling, BdsCounts& out);

  private:
    void firstCounts(BdsCounts& out);
    void startPieces();
    void buildRows(int s0, int s1);
    void buildPiece(int piece, int s0, int s1);
    std::uint64_t* row(std::int64_t s) { return ring_.data() + (s % capacity_) * words_; }
    const std::uint64_t* row(std::int64_t s) const { return ring_.data() + (s % capacity_) * words_; }
    void andBlock(int s0, int s1, std::vector<std::int64_t>& counts) const;

    const double* x_;
    const int* sorted_;
    int n_, m_;
    double eps_;
    std::int64_t words_;
    std::int64_t capacity_ = 0;
    std::vector<std::uint64_t> ring_;
    // The window of sorted positions within epsilon of each sorted value:
    // [low[j], high[j]), as the two forward-only pointers find it.
    std::vector<int> low_, high_;
    // Piece p walks positions [pieceStart_[p], pieceStart_[p + 1]) from the
    // running set of its first position (kept) in a working copy.
    std::vector<int> pieceStart_;
    std::vector<std::uint64_t> pieceSets_, working_;
};

void BdsCounter::firstCounts(BdsCounts& out) {
    const int n = n_, m = m_;
    out.r.assign(std::size_t(2 * m), 0.0);
    std::vector<int> within(static_cast<std::size_t>(n), 0);
    low_.assign(std::size_t(n), 0);
    high_.assign(std::size_t(n), 0);
    std::int64_t p = 0;
    double t = 0;
    int lo = 0, hi = 0;
    for (int j = 0; j < n; ++j) {
        const double v = x_[sorted_[j]];
        while (hi < n && x_[sorted_[hi]] - v <= eps_) ++hi;
        while (v - x_[sorted_[lo]] > eps_) ++lo;
        low_[std::size_t(j)] = lo;
        high_[std::size_t(j)] = hi;
        const std::int64_t k = hi - lo;
        within[sorted_[j]] = static_cast<int>(k);
        p += k;
        t += double(k) * double(k);
    }
    out.pairs = double(p);
    out.triples = t;
    for (int s = std::max(n - m + 1, 1); s < n; ++s) {
        int later = 0;
        for (int u = s + 1; u < n; ++u)
            if (std::fabs(x_[u] - x_[s]) <= eps_) ++later;
        out.r[std::size_t(m + n - s)] = within[s] - 1 - later;
    }
    out.r[std::size_t(m)] = double(p - n) / 2;
    for (int k = 1; k < m; ++k) out.r[std::size_t(m + k)] = out.r[std::size_t(m + k - 1)] - out.r[std::size_t(m + k)];
}

inline void setBit(std::uint64_t* set, int o) {
    set[std::size_t(o / 64)] |= std::uint64_t(1) << (o % 64);
}
inline void clearBit(std::uint64_t* set, int o) {
    set[std::size_t(o / 64)] &= ~(std::uint64_t(1) << (o % 64));
}

void BdsCounter::startPieces() {
    const int n = n_;
    const int pieces = std::min(WalkPieces, std::max(n, 1));
    pieceStart_.assign(std::size_t(pieces) + 1, n);
    for (int q = 0; q < pieces; ++q) pieceStart_[std::size_t(q)] = int(std::int64_t(n) * q / pieces);
    pieceSets_.assign(std::size_t(pieces * words_), 0);
    working_.assign(std::size_t(pieces * words_), 0);
    for (int q = 0; q < pieces; ++q) {
        const int j = pieceStart_[std::size_t(q)];
        if (j >= n) continue;
        std::uint64_t* set = pieceSets_.data() + q * words_;
        for (int k = low_[std::size_t(j)]; k < high_[std::size_t(j)]; ++k) setBit(set, sorted_[k]);
    }
}

// The rows of the block's observations whose sorted positions lie in the
// piece: the running set is carried from the piece's first position to
// each of its others, and a row is cut out of it at its observation.
void BdsCounter::buildPiece(int piece, int s0, int s1) {
    const int n = n_;
    const int first = pieceStart_[std::size_t(piece)], end = pieceStart_[std::size_t(piece) + 1];
    if (first >= end) return;
    std::uint64_t* running = working_.data() + piece * words_;
    std::memcpy(running, pieceSets_.data() + piece * words_, std::size_t(words_) * sizeof(std::uint64_t));
    for (int j = first; j < end; ++j) {
        if (j > first) {
            for (int k = high_[std::size_t(j - 1)]; k < high_[std::size_t(j)]; ++k) setBit(running, sorted_[k]);
            for (int k = low_[std::size_t(j - 1)]; k < low_[std::size_t(j)]; ++k) clearBit(running, sorted_[k]);
        }
        const int s = sorted_[j];
        if (s < s0 || s >= s1) continue;
        const std::int64_t length = n - 1 - s;
        if (length > 0) copyBits(row(s), running, s + 1, length);
    }
}

void BdsCounter::buildRows(int s0, int s1) {
    const std::size_t pieces = pieceStart_.size() - 1;
    platform::parallelChunks(pieces, [&](std::size_t piece) { buildPiece(int(piece), s0, s1); });
}

// counts[j] += the set bits of rows[0] & rows[1] & ... & rows[j], word by
// word, for j = 1 .. k - 1. The processor's population count is chosen at
// load time where it has one.
#if defined(__GNUC__) && defined(__x86_64__)
__attribute__((target_clones("popcnt", "default")))
#endif
void andCounts(const std::uint64_t* const* rows, int k, std::int64_t words, std::int64_t* counts) {
    for (std::int64_t i = 0; i < words; ++i) {
        std::uint64_t a = rows[0][i];
        for (int j = 1; j < k; ++j) {
            a &= rows[j][i];
            counts[j] += __builtin_popcountll(a);
        }
    }
}

// The ANDs of the rows s, s-1, ..., s-m+1 for every s of the block, in
// pieces over several threads; the counts are whole numbers, so their sum
// does not depend on how the pieces fell.
void BdsCounter::andBlock(int s0, int s1, std::vector<std::int64_t>& counts) const {
    const int n = n_, m = m_;
    const std::size_t span = std::size_t(s1 - s0);
    const std::size_t pieces = platform::chunkCount(span, AndGrain);
    std::vector<std::int64_t> partial(pieces * std::size_t(m), 0);
    platform::parallelFor(span, AndGrain, [&](std::size_t begin, std::size_t end) {
        std::int64_t* own = partial.data() + (begin / AndGrain) * std::size_t(m);
        std::vector<const std::uint64_t*> rows(static_cast<std::size_t>(m), nullptr);
        for (std::size_t i = begin; i < end; ++i) {
            const int s = s0 + int(i);
            const std::int64_t length = n - 1 - s;
            if (length <= 0) continue;
            int k = 0;
            for (; k < m && s - k >= 0; ++k) rows[std::size_t(k)] = row(s - k);
            andCounts(rows.data(), k, (length + 63) / 64, own);
        }
    });
    for (std::size_t piece = 0; piece < pieces; ++piece)
        for (int k = 0; k < m; ++k) counts[std::size_t(k)] += partial[piece * std::size_t(m) + std::size_t(k)];
}

bool BdsCounter::run(std::int64_t capacity, bool rolling, BdsCounts& out) {
    const int n = n_, m = m_;
    capacity_ = std::max<std::int64_t>(std::min<std::int64_t>(capacity, n), std::min(m, n));
    try {
        firstCounts(out);
        ring_.assign(std::size_t(capacity_ * words_), 0);
        startPieces();
    } catch (const std::bad_alloc&) {
        raiseError(err::OutOfMemory);
        return false;
    }
    std::vector<std::int64_t> counts(static_cast<std::size_t>(m), 0);
    // Each block leaves the M - 1 rows before it in the ring.
    const std::int64_t block = std::max<std::int64_t>(capacity_ - (m - 1), 1);
    // The first look at the messages comes with the first block.
    std::clock_t last = std::clock() - CLOCKS_PER_SEC;
    for (int s0 = 0; s0 < n;) {
        if (rolling && halfSecondPassed(last)) {
            const std::string text = "Observation " + std::to_string(s0 + 1) + "...";
            setStatusLine(vstring(text.c_str()));
            if (pumpMessages() != 0) return false;
        }
        const int s1 = static_cast<int>(std::min<std::int64_t>(n, s0 + block));
        try {
            buildRows(s0, s1);
            andBlock(s0, s1, counts);
        } catch (const std::bad_alloc&) {
            raiseError(err::OutOfMemory);
            return false;
        }
        s0 = s1;
    }
    for (int k = 1; k < m; ++k) out.r[std::size_t(k)] = double(counts[std::size_t(k)]);
    out.r[0] = out.r[std::size_t(m)];
    if (rolling) clearStatusLine();
    return true;
}

} // namespace

int countCorrelationIntegralsFull(const double* x, const int* sorted, int n, int m, double epsilon,
                                  BdsCounts& out) {
    if (errorPending() || n < 1 || m < 1) return 0;
    BdsCounter counter(x, sorted, n, m, epsilon);
    return counter.run(n, false, out) ? 1 : 0;
}

int countCorrelationIntegralsRolling(const double* x, const int* sorted, int n, int m,
                                     double epsilon, BdsCounts& out, std::int64_t memoryLimit) {
    if (errorPending() || n < 1 || m < 1) return 0;
    BdsCounter counter(x, sorted, n, m, epsilon);
    const std::int64_t rowBytes = ((std::int64_t(n) + 63) / 64 + 1) * 8;
    const std::int64_t capacity =
        std::max({memoryLimit / rowBytes, std::int64_t(m) + 64, std::min<std::int64_t>(n, RollingBlockFloor)});
    return counter.run(capacity, true, out) ? 1 : 0;
}

int countCorrelationIntegrals(const double* x, const int* sorted, int n, int m, double epsilon,
                              BdsCounts& out, std::int64_t memoryLimit) {
    if (errorPending()) return 0;
    // (M + n)^2 / 16 in 64 bits: it passes 2^31 long before n is large.
    const std::int64_t need = (std::int64_t(m) + n) * (std::int64_t(m) + n) / 16;
    if (memoryLimit >= need) {
        if (countCorrelationIntegralsFull(x, sorted, n, m, epsilon, out) != 0) return 1;
        if (pendingErrorCode() != err::OutOfMemory) return 0;
        clearError();
    }
    return countCorrelationIntegralsRolling(x, sorted, n, m, epsilon, out, memoryLimit);
}

// ---------------------------------------------------------------------------
// Statistics

void bdsStatistics(Table* table, int n, int m, double epsilon, const BdsCounts& counts,
                   const std::vector<double>* bootstrap, std::vector<double>& results) {
    const int dims = std::max(m - 1, 0);
    results.assign(std::size_t(3 * dims), NA);
    const double nn = n;
    const double c = counts.pairs / (nn * nn);
    const double kk = counts.triples / (nn * nn * nn);
    constexpr int Heading = cellflag::cellUnderline | cellflag::cellCentre;
    constexpr int Right = cellflag::cellRight;
    if (table != nullptr) {
        const char* heads[6] = {"Dimension", "BDS Statistic", "Std. Error", "z-Statistic",
                                bootstrap != nullptr ? "Normal Prob." : "Prob.", "Bootstrap Prob."};
        for (int j = 0; j < (bootstrap != nullptr ? 6 : 5); ++j)
            table->setCellTextAlignedC(j, 6, heads[j], Heading);
    }
    for (int d = 2; d <= m; ++d) {
        const double h = nn - d + 1;
        const double pairs = h * (h - 1) / 2;
        const double cm = counts.r[std::size_t(d - 1)] / pairs;
        const double c1 = counts.r[std::size_t(m + d - 1)] / pairs;
        const double w = cm - std::pow(c1, d);
        double sum = std::pow(kk, d) + (d - 1.0) * (d - 1.0) * std::pow(c, 2 * d) -
                     double(d) * d * kk * std::pow(c, 2 * d - 2);
        for (int j = 1; j <= d - 1; ++j) sum += 2 * std::pow(kk, d - j) * std::pow(c, 2 * j);
        double variance = 4 * sum;
        if (isNA(variance) || std::isnan(variance) || variance < 0) variance = 0;
        const double se = std::sqrt(variance) / std::sqrt(h);
        const double z = se == 0 || isNA(w) ? NA : w / se;
        const int i = d - 2;
        results[std::size_t(i)] = w;
        results[std::size_t(dims + i)] = se;
        results[std::size_t(2 * dims + i)] = z;
        if (table == nullptr) continue;
        const int row = 5 + d;
        table->setCellNumberAligned(0, row, d, 9, Right);
        table->setCellNumberAligned(1, row, w, -9, Right);
        table->setCellNumberAligned(2, row, se, -9, Right);
        table->setCellNumberAligned(3, row, z, -9, Right);
        table->setCellNumberAligned(4, row, isNA(z) ? NA : 2 * normalCdf(-std::fabs(z)), 9.4, Right);
        if (bootstrap != nullptr)
            table->setCellNumberAligned(5, row, (*bootstrap)[std::size_t(i)], 9.4, Right);
        const int lower = m + 11 + d;
        table->setCellNumberAligned(0, lower, d, 9, Right);
        table->setCellNumberAligned(1, lower, counts.r[std::size_t(d - 1)], 0, Right);
        table->setCellNumberAligned(2, lower, cm, -9, Right);
        table->setCellNumberAligned(3, lower, counts.r[std::size_t(m + d - 1)], 0, Right);
        table->setCellNumberAligned(4, lower, c1, -9, Right);
        table->setCellNumberAligned(5, lower, std::pow(c1, d), -9, Right);
    }
    if (table == nullptr) return;
    table->setCellTextAlignedC(0, m + 8, "Raw epsilon", 0);
    table->setCellNumberAligned(2, m + 8, epsilon, 0, Right);
    table->setCellTextAlignedC(0, m + 9, "Pairs within epsilon", 0);
    table->setCellNumberAligned(2, m + 9, counts.pairs, 0, Right);
    table->setCellTextAlignedC(3, m + 9, "V-statistic", cellflag::cellCentre);
    table->setCellNumberAligned(4, m + 9, c, 0, Right);
    table->setCellTextAlignedC(0, m + 10, "Triples within epsilon", 0);
    table->setCellNumberAligned(2, m + 10, counts.triples, 0, Right);
    table->setCellTextAlignedC(3, m + 10, "V-statistic", cellflag::cellCentre);
    table->setCellNumberAligned(4, m + 10, kk, 0, Right);
    const char* lowerHeads[6] = {"Dimension",    "C(m,n)",       "c(m,n)",
                                 "C(1,n-(m-1))", "c(1,n-(m-1))", "c(1,n-(m-1))^k"};
    for (int j = 0; j < 6; ++j) table->setCellTextAlignedC(j, m + 12, lowerHeads[j], Heading);
}

// ---------------------------------------------------------------------------
// The view

namespace {

bool allNA(const std::vector<double>& v) {
    return std::all_of(v.begin(), v.end(), [](double a) { return isNA(a); });
}

// The bootstrap probabilities; false when stopped (a break, an error).
bool bootstrapProbabilities(const std::vector<double>& x, int m, int method, double value,
                            int repetitions, const std::vector<double>& data,
                            std::vector<double>& probabilities) {
    const int n = static_cast<int>(x.size());
    const int dims = m - 1;
    setStatusLineText("Bootstrapping pvals...");
    std::vector<std::int64_t> below(static_cast<std::size_t>(dims), 0), unusable(std::size_t(dims), 0);
    std::vector<double> draw(static_cast<std::size_t>(n));
    std::vector<int> order(static_cast<std::size_t>(n));
    std::vector<double> results;
    BdsCounts counts;
    std::clock_t last = std::clock();
    for (int rep = 0; rep < repetitions; ++rep) {
        for (int i = 0; i < n; ++i) draw[std::size_t(i)] = x[std::size_t(randomInteger(n - 1))];
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            return draw[std::size_t(a)] < draw[std::size_t(b)] || (draw[std::size_t(a)] == draw[std::size_t(b)] && a < b);
        });
        const double eps = bdsEpsilon(draw.data(), order.data(), n, method, value);
        if (countCorrelationIntegrals(draw.data(), order.data(), n, m, eps, counts, ViewMemoryLimit) == 0)
            return false;
        bdsStatistics(nullptr, n, m, eps, counts, nullptr, results);
        for (int d = 0; d < dims; ++d) {
            const double zData = data[std::size_t(2 * dims + d)];
            const double zRes = results[std::size_t(2 * dims + d)];
            if (isNA(zData) || isNA(zRes)) {
                ++unusable[std::size_t(d)];
                continue;
            }
            const double gap = (results[std::size_t(d)] - data[std::size_t(d)]) / results[std::size_t(dims + d)];
            if (!(gap >= 0)) ++below[std::size_t(d)];
        }
        if (halfSecondPassed(last)) {
            const std::string text = std::to_string(rep + 1) + " repetitions...";
            setStatusLine(vstring(text.c_str()));
            if (pumpMessages() != 0) return false;
        }
    }
    probabilities.assign(std::size_t(dims), NA);
    for (int d = 0; d < dims; ++d) {
        if (isNA(data[std::size_t(2 * dims + d)])) continue;
        const std::int64_t v = repetitions - unusable[std::size_t(d)];
        std::int64_t b = below[std::size_t(d)];
        if (v - b < b) b = v - b;
        // No usable repetition: no probability.
        probabilities[std::size_t(d)] = v > 0 ? 2.0 * double(b) / double(v) : NA;
    }
    setStatusLineText("Boostrap complete");
    return !errorPending();
}

// O=: the z-statistics, then the statistics and the standard errors.
void storeResults(const vstring& rawName, const std::vector<double>& results) {
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    vstring name(upperCased(rawName.text()).c_str());
    name.trim();
    const int size = static_cast<int>(results.size());
    const int dims = size / 3;
    nobject* found = wf->findObject(name.text(), 0, false);
    Vector* target = nullptr;
    if (found != nullptr) {
        target = found->typeCode() == TypeVector ? dynamic_cast<Vector*>(found) : nullptr;
        if (target == nullptr) {
            raiseErrorArgs(err::ExistsWithWrongType, name, vstring());
            return;
        }
        if (target->length() != size) {
            raiseError(err::MatrixSizeMismatch);
            return;
        }
    } else {
        target = new Vector(name, size, 1, 1);
        if (errorPending()) {
            delete target;
            return;
        }
    }
    double* out = target->elements();
    for (int d = 0; d < dims; ++d) {
        out[d] = results[std::size_t(2 * dims + d)];
        out[dims + d] = results[std::size_t(d)];
        out[2 * dims + d] = results[std::size_t(dims + d)];
    }
    target->markModified();
}

} // namespace

nobject* bdsTestView(series& x, const vstring* options) {
    if (errorPending()) return nullptr;
    const sample* current = viewSample(nullptr);
    if (current == nullptr) return nullptr;
    sample used(*current);
    used.excludeNAOfSeries(sampleMemberOf(x, 0));
    if (errorPending()) return nullptr;
    const int n = used.includedCount;
    if (n > 0 && used.last - used.first + 1 != n) {
        raiseError(err::BreaksInSampleNotAllowed);
        return nullptr;
    }
    initBDSOptions(sharedRecord, n, options);
    if (errorPending()) return nullptr;
    int method = 0, m = 0, repetitions = 0;
    double value = NA;
    if (programRunning()) {
        readBDSOptions(sharedRecord, method, value, m, repetitions);
        if (errorPending()) return nullptr;
        if (m < 2 || m >= n) {
            raiseError(err::SeriesHasTooFewObservations);
            return nullptr;
        }
        if (isNA(value) || value < 0) {
            raiseError(err::NonNegativeArgumentExpected);
            return nullptr;
        }
    } else {
        for (;;) {
            const int answer = runModalDialog(new BDSDialog(sharedRecord), false);
            if (answer != ui::IdOk || errorPending()) {
                if (!errorPending()) raiseError(err::SilentStop);
                clearStatusLine();
                return nullptr;
            }
            readBDSOptions(sharedRecord, method, value, m, repetitions);
            if (errorPending()) return nullptr;
            if (m < 2 || m >= n) {
                setStatusLineText("Illegal maximum dimension");
                continue;
            }
            if (!(value >= 0)) {
                setStatusLineText("Epsilon must be non-negative");
                continue;
            }
            break;
        }
    }

    std::vector<double> values;
    values.reserve(std::size_t(n));
    const double* v = x.values();
    for (int t = used.first; t <= used.last && t < x.observationCount(); ++t) values.push_back(v[t]);
    if (static_cast<int>(values.size()) != n) {
        raiseError(err::InsufficientObservations);
        return nullptr;
    }
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return values[std::size_t(a)] < values[std::size_t(b)] ||
               (values[std::size_t(a)] == values[std::size_t(b)] && a < b);
    });
    const double epsilon = bdsEpsilon(values.data(), order.data(), n, method, value);
    BdsCounts counts;
    if (countCorrelationIntegrals(values.data(), order.data(), n, m, epsilon, counts, ViewMemoryLimit) == 0 ||
        errorPending()) {
        if (!errorPending()) raiseError(err::UserBreak);
        return nullptr;
    }
    std::vector<double> results;
    std::vector<double> probabilities;
    if (repetitions >= 1) {
        bdsStatistics(nullptr, n, m, epsilon, counts, nullptr, results);
        if (allNA(results)) {
            repetitions = 0;
        } else if (!bootstrapProbabilities(values, m, method, value, repetitions, results,
                                           probabilities)) {
            if (!errorPending()) raiseError(err::UserBreak);
            return nullptr;
        }
    }

    auto table = std::make_unique<DenseTable>(6, 2 * m + 14, 110, 0);
    if (errorPending()) return nullptr;
    table->setColumnWidth(0, 90);
    table->setColumnWidth(1, 120);
    vstring name(x.name());
    name.toOutputCase();
    std::string title = "BDS Test for ";
    title += name.text();
    table->setCellTextAlignedC(0, 0, title.c_str(), 0);
    int row = 1;
    table->writeSampleHeader(*current, row, true);
    bdsStatistics(table.get(), n, m, epsilon, counts, repetitions >= 1 ? &probabilities : nullptr,
                  results);
    table->setRowLine(2 * m + 13);
    if (errorPending()) return nullptr;

    const std::string target = options != nullptr ? blankTrimmed(getOptionValue('O', options).text()) : "";
    if (!target.empty()) {
        storeResults(vstring(target.c_str()), results);
        if (errorPending()) return nullptr;
    }
    return table.release();
}

void installBdsViewBuilder() {
    installViewBuilder(ViewKind::BdsTest, objectViewBuilder<series, bdsTestView>);
}
