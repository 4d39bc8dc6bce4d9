// ident_table.cpp - the correlogram table: autocorrelations, partial autocorrelations and Q-statistics.
//
// The table is built whole in its constructor. The member shown (a series,
// a group's first member, or the D( ) term of either) sits in a small list
// so that the sample can drop its NA observations the way estimation does;
// `computeCorrelogram` then works on a demeaned copy of the member over the
// working sample with 0 at the observations left out, so the cross
// product at lag j sums x_t x_(t-j) over the pairs whose two observations
// are both included, without a test per observation. The partial
// autocorrelations come from the bordered Cholesky factor of the
// autocovariance matrix: z = F^-1 (S_1 .. S_L), pac_j = z_j / F_jj, which is
// the Durbin-Levinson recursion on the same autocovariances.
#include "stats/seriesviews.h"
#include "stats/series_sample.h"

#include "core/na.h"
#include "core/kept_unless_error.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "numeric/distributions.h"
#include "numeric/matrix.h"
#include "core/session.h"
#include "platform/lane_dot.h"
#include "platform/worker_pool.h"
#include "stats/correlogram_dialogs.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/view_builders.h"

#include <algorithm>
#include <cmath>
#include <string>

// ---------------------------------------------------------------------------
// Lag counts

int defaultCorrelogramLags(int n) {
    const int c = std::max(12, 12 + 4 * ((n - 20) / 10));
    return std::min({c, n - 2, 36});
}

int defaultCorrelogramLags(const sample& s) {
    return defaultCorrelogramLags(s.includedCount);
}

int correlogramLagCount(int requested, int n) {
    int lags = requested == 0 ? defaultCorrelogramLags(n) : requested;
    if (lags < 1) lags = 1;
    if (lags > n - 2) lags = n - 2;
    if (lags < 2) {
        raiseError(err::InsufficientObservations);
        return 1;
    }
    return lags;
}

int correlogramLagCount(int requested, const sample& s) {
    return correlogramLagCount(requested, s.includedCount);
}

int defaultCointLags(const sample& s) {
    if (s.includedCount <= 60) return 1;
    if (s.includedCount <= 100) return 2;
    return 4;
}

int correlogramBarPosition(double v) {
    if (!(v >= -1)) v = -1;
    if (v > 1) v = 1;
    return static_cast<int>((v + 1) * 122 + 5);
}

// ---------------------------------------------------------------------------
// The kernel

namespace {

// Observations per chunk of the cross products: small enough that a chunk
// and its lags stay in the second-level cache while every lag runs over it.
constexpr std::size_t CrossProductGrain = 16384;
constexpr double VariationFloor = 1e-30;
constexpr double PartialTolerance = 1e-11;

// S_j over the chunk [begin, end) of d for j = 0 .. lags: four running
// sums a lag, added in a fixed order.
std::vector<double> chunkCrossProducts(const double* d, std::size_t begin, std::size_t end,
                                       int lags) {
    std::vector<double> s(static_cast<std::size_t>(lags) + 1, 0.0);
    for (int j = 0; j <= lags; ++j) {
        const std::size_t from = std::max(begin, static_cast<std::size_t>(j));
        if (from >= end) continue;
        const double* a = d + from;
        const double* b = d + from - j;
        s[static_cast<std::size_t>(j)] = laneDot(a, b, end - from);
    }
    return s;
}

// The partial autocorrelations from S_0 .. S_L; false with error 15
// pending when the factor fails.
bool partialAutocorrelations(const std::vector<double>& s, int lags, std::vector<double>& pac) {
    TriangularMatrix m(lags + 1);
    if (errorPending()) return false;
    for (int i = 0; i <= lags; ++i)
        for (int k = 0; k <= i; ++k)
            *m.cellAddress(k, i) = s[static_cast<std::size_t>(i - k)];
    if (m.choleskyFactor(1, PartialTolerance) >= 0 || errorPending()) {
        if (!errorPending()) raiseError(err::NearSingularMatrix);
        return false;
    }
    // z = F^-1 (S_1 .. S_L) by forward substitution down the border column.
    std::vector<double> z(static_cast<std::size_t>(lags));
    for (int j = 0; j < lags; ++j) {
        double v = *m.cellAddress(0, j + 1);
        for (int k = 0; k < j; ++k)
            v -= *m.cellAddress(k + 1, j + 1) * z[static_cast<std::size_t>(k)];
        const double f = *m.cellAddress(j + 1, j + 1);
        z[static_cast<std::size_t>(j)] = f != 0 ? v / f : 0;
        pac[static_cast<std::size_t>(j)] = f != 0 ? z[static_cast<std::size_t>(j)] / f : 0;
    }
    return true;
}

} // namespace

void computeCorrelogram(const double* values, const std::int16_t* flags, int first, int last,
                        int lags, int armaTerms, CorrelogramValues& out) {
    out = CorrelogramValues();
    out.lags = lags;
    const std::size_t lagCount = static_cast<std::size_t>(std::max(lags, 0));
    out.ac.assign(lagCount, NA);
    out.pac.assign(lagCount, NA);
    out.q.assign(lagCount, NA);
    out.prob.assign(lagCount, NA);
    if (errorPending() || last < first || lags < 1) return;
    const std::size_t m = static_cast<std::size_t>(last - first) + 1;
    auto included = [&](std::size_t i) { return flags == nullptr || flags[first + i] != 0; };

    // The mean, refined by the mean of the deviations from it.
    int n = 0;
    double sum = 0;
    for (std::size_t i = 0; i < m; ++i)
        if (included(i)) {
            sum += values[first + i];
            ++n;
        }
    out.n = n;
    double mean = sum / (n < 2 ? 1 : n);
    if (n >= 2) {
        double correction = 0;
        for (std::size_t i = 0; i < m; ++i)
            if (included(i)) correction += values[first + i] - mean;
        mean += correction / n;
    }
    out.mean = mean;

    std::vector<double> d(m);
    for (std::size_t i = 0; i < m; ++i)
        d[i] = included(i) ? values[first + i] - mean : 0.0;
    const double* dp = d.data();
    const std::vector<double> s = platform::parallelReduce(
        m, CrossProductGrain, std::vector<double>(lagCount + 1, 0.0),
        [&](std::size_t begin, std::size_t end) {
            // A chunk's lags reach back into the one before it.
            return chunkCrossProducts(dp, begin, end, lags);
        },
        [](std::vector<double> total, std::vector<double> part) {
            for (std::size_t j = 0; j < total.size(); ++j)
                total[j] += part[j];
            return total;
        });

    if (!(s[0] >= VariationFloor)) {
        raiseError(err::InsufficientVariation);
        return;
    }
    const double nn = static_cast<double>(n);
    double qSum = 0;
    for (int j = 1; j <= lags; ++j) {
        const std::size_t k = static_cast<std::size_t>(j - 1);
        const double r = s[static_cast<std::size_t>(j)] / s[0];
        out.ac[k] = r;
        qSum += r * r / (nn - j);
        out.q[k] = nn * (nn + 2) * qSum;
        if (j > armaTerms) out.prob[k] = chisqUpperTail(out.q[k], j - armaTerms);
    }
    partialAutocorrelations(s, lags, out.pac);
}

// ---------------------------------------------------------------------------
// The table

namespace {

constexpr int IdentColumns = 7;
constexpr double LagFormat = 2.0;
constexpr double CorrelationFormat = 6.3;
constexpr double QFormat = -7;
constexpr double ProbabilityFormat = 6.3;
constexpr int BarZero = 127;
constexpr int BarRightEdge = 253;

// The member shown: the series or the group's first member at its lag,
// as the D( ) term of that when differenced; a new list the caller owns.
std::unique_ptr<series_list> shownMember(series_list* group, const series* x, int difference) {
    auto shown = std::make_unique<series_list>(2);
    if (errorPending()) return nullptr;
    const series* base = x;
    int lag = 0;
    if (group != nullptr) {
        base = dynamic_cast<const series*>(group->memberAt(0));
        lag = group->memberLag(0);
        if (base == nullptr) {
            raiseError(err::InsufficientObservations);
            return nullptr;
        }
    }
    if (difference > 0) {
        const vstring term(base->displayNameWith(lag, difference, 0));
        shown->addNames(term, 0, 1, 1, 0, 0);
    } else if (group != nullptr) {
        shown->addMemberFrom(*group, 0);
    } else {
        shown->addMember(const_cast<series*>(x), 0, 0, AtListEnd, 1, nullptr);
    }
    if (errorPending()) return nullptr;
    if (shown->count() < 1) {
        raiseError(err::InsufficientObservations);
        return nullptr;
    }
    return shown;
}

} // namespace

void putCorrelogramBar(DenseTable& table, const graphCell& templ, int column, int row, double v) {
    graphCell bar = templ;
    const int p = correlogramBarPosition(v);
    bar.marks[1] = static_cast<std::uint8_t>(v > 0 ? BarZero : p);
    bar.marks[2] = static_cast<std::uint8_t>(v > 0 ? p : BarZero);
    DenseCell slot = emptyDenseCell();
    CellStrings none;
    bar.exportTo(slot, none);
    table.putCell(column, row, slot);
}

IdentTable::IdentTable(const ::series& x, int requestedLags, int difference, const sample* s,
                       int armaTerms)
    : DenseTable(IdentColumns, 10, 60, 0) {
    if (errorPending()) return;
    std::unique_ptr<series_list> shown = shownMember(nullptr, &x, difference);
    if (errorPending()) return;
    build(*shown, requestedLags, s, armaTerms);
}

IdentTable::IdentTable(series_list& group, int requestedLags, int difference, const sample* s,
                       int armaTerms)
    : DenseTable(IdentColumns, 10, 60, 0) {
    if (errorPending()) return;
    if (group.count() < 1) {
        raiseError(err::InsufficientObservations);
        return;
    }
    if (difference <= 0) {
        build(group, requestedLags, s, armaTerms);
        return;
    }
    std::unique_ptr<series_list> shown = shownMember(&group, nullptr, difference);
    if (errorPending()) return;
    build(*shown, requestedLags, s, armaTerms);
}

IdentTable::~IdentTable() = default;

void IdentTable::build(series_list& shown, int requestedLags, const sample* s, int armaTerms) {
    s = viewSample(s);
    if (s == nullptr) return;
    lagCount = requestedLags;
    given_ = std::make_unique<sample>(*s);
    if (errorPending()) return;
    const int firstLags = correlogramLagCount(requestedLags, *s);
    if (errorPending()) return;
    resize(IdentColumns, firstLags + 10);
    if (errorPending()) return;

    vstring title("Correlogram of ");
    title.append(shown.memberName(0));
    setTitle(title);
    setColumnWidth(0, 170);
    setColumnWidth(1, 170);
    setColumnWidth(2, 30);
    setColumnWidth(5, 70);

    sample used(*s);
    if (errorPending()) return;
    const SampleDataList data = sampleDataOf(shown);
    used.excludeNA(data, nullptr, 0, 0, 0);
    if (errorPending()) return;
    const int lags = correlogramLagCount(requestedLags, used);
    if (errorPending()) return;
    lagCount = lags;

    // The member's values at observation t are data[t + dataShift].
    const SampleDataMember& member = data.members[0];
    if (member.data == nullptr) {
        raiseError(err::InsufficientObservations);
        return;
    }
    const int first = used.first;
    const int last = used.last;
    if (first + member.dataShift < 0 || last + member.dataShift >= member.length) {
        raiseError(err::InsufficientObservations);
        return;
    }
    computeCorrelogram(member.data + member.dataShift, used.flags(), first, last, lags, armaTerms,
                       values_);
    if (errorPending()) return;

    int row = 0;
    writeSampleHeader(used, row, armaTerms <= 0);
    if (armaTerms > 0) {
        const std::string note = "Q-statistic probabilities adjusted for " +
                                 std::to_string(armaTerms) + " ARMA term(s)";
        setCellTextAligned(0, row++, vstring(note.c_str()), 0);
        setRowLine(row++);
    }
    if (errorPending()) return;
    const int headingRow = row;
    setCellTextC(0, row, "Autocorrelation");
    setCellTextC(1, row, "Partial Correlation");
    setCellTextC(3, row, "AC ");
    setCellTextC(4, row, " PAC");
    setCellTextC(5, row, " Q-Stat");
    setCellTextC(6, row, " Prob");
    ++row;
    setRowLine(row++);

    // The template bar: the zero line and the right edge solid, the two
    // standard-error bounds dotted.
    const double band = 2 / std::sqrt(static_cast<double>(values_.n));
    barCell.marks[3] = BarZero;
    barCell.marks[4] = BarRightEdge;
    barCell.marks[6] = static_cast<std::uint8_t>(correlogramBarPosition(-band));
    barCell.marks[7] = static_cast<std::uint8_t>(correlogramBarPosition(band));
    constexpr int Right = cellflag::cellRight;
    for (int j = 1; j <= lags && !errorPending(); ++j, ++row) {
        const std::size_t k = static_cast<std::size_t>(j - 1);
        putCorrelogramBar(*this, barCell, 0, row, values_.ac[k]);
        putCorrelogramBar(*this, barCell, 1, row, values_.pac[k]);
        setCellNumberAligned(2, row, j, LagFormat, Right);
        setCellNumberAligned(3, row, values_.ac[k], CorrelationFormat, Right);
        setCellNumberAligned(4, row, values_.pac[k], CorrelationFormat, Right);
        setCellNumberAligned(5, row, values_.q[k], QFormat, Right);
        if (j > armaTerms) setCellNumberAligned(6, row, values_.prob[k], ProbabilityFormat, Right);
    }
    if (errorPending()) return;
    for (int r = headingRow; r < row; ++r)
        for (int c = 2; c < IdentColumns; ++c)
            setCellFlags(c, r, (cellFlags(c, r) & ~cellflag::cellCentre) | cellflag::cellRight);
    for (int c = 0; c < IdentColumns; ++c)
        setCellFlags(c, headingRow, cellflag::cellCentre);
    setRowLine(row++);
    hideRowsFrom(row);
}

// ---------------------------------------------------------------------------
// The views

IdentTable* correlogramView(nobject& object, const sample* s, int armaTerms) {
    if (errorPending()) return nullptr;
    auto* x = dynamic_cast<series*>(&object);
    auto* group = dynamic_cast<series_list*>(&object);
    if (x == nullptr && group == nullptr) {
        raiseError(err::InternalError);
        return nullptr;
    }
    if (isInteractiveMenuCall()) {
        if (runModalDialog(new IdentDialog(ui::NoWindow, object), false) != ui::IdOk)
            return nullptr;
        if (errorPending()) return nullptr;
    }
    const int lags = object.displayOption(1);
    const int difference = object.displayOption(2) / 7;
    IdentTable* table = x != nullptr ? new IdentTable(*x, lags, difference, s, armaTerms)
                                     : new IdentTable(*group, lags, difference, s, armaTerms);
    return keptUnlessError(table);
}

namespace {

nobject* correlogramBuilder(const ViewRequest& request) {
    if (request.object == nullptr) {
        raiseError(err::InternalError);
        return nullptr;
    }
    // An equation's residuals give the count of their ARMA terms as the type.
    return correlogramView(*request.object, request.range, request.type);
}

} // namespace

void installCorrelogramViewBuilder() {
    installViewBuilder(ViewKind::Correlogram, correlogramBuilder);
}
